#pragma once
// Tweens: small values (target, from, to, duration, ease, loops) that the world advances once per
// frame, after routines and before LateUpdate.
//
//   world.Tweens().LocalMove(node, {0, 3, 0}, 0.5f, {.ease = Ease::OutBack, .onComplete = [h] { ... }});
//   world.Tweens().Fade(label, 0.0f, 1.0f, {.loops = -1, .loopType = LoopType::Yoyo, .unscaled = true});
//
// A tween starts from the target's value at the moment its delay ends. Loops: 1 plays once, N
// plays N cycles, -1 forever; Restart jumps back to the start of each cycle, Yoyo goes back and
// forth. The completion action runs once, after the last cycle. A tween dies with its target
// (no completion action then). Tweens with `unscaled` advance on unscaled time (run on in pause).
// A zero duration finishes at its first update, whatever its loops. A tween started while tweens
// are being updated (by a completion action, say) first advances the next frame.
#include <cstdint>
#include <vector>

#include "core/InplaceFunction.h"
#include "core/Math.h"
#include "core/Object.h"
#include "time/Ease.h"

namespace eng {

class Node;
class Time;

enum class LoopType { Restart, Yoyo };

struct TweenDef {
    float delay = 0;
    Ease ease = Ease::OutQuad;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    InplaceFunction<void()> onComplete{};  // an initializer keeps designated initializers warning-free
};

struct TweenHandle {
    uint32_t index = 0xFFFFFFFFu;
    uint32_t generation = 0;
    bool IsNone() const { return index == 0xFFFFFFFFu; }
};

/// Four floats: a position, a scale, a colour or a plain value (x only).
struct TweenValue {
    float v[4] = {0, 0, 0, 0};
};

class TweenManager {
public:
    explicit TweenManager(const Time& time);
    ~TweenManager();
    static constexpr size_t kInitialTweens = 512;

    TweenHandle Move(Handle<Node> node, const Vec3& to, float duration, TweenDef def = {});
    TweenHandle LocalMove(Handle<Node> node, const Vec3& to, float duration, TweenDef def = {});
    TweenHandle Scale(Handle<Node> node, const Vec3& to, float duration, TweenDef def = {});
    /// A plain value from `from` to `to`, handed to `apply` every frame; dies with `owner`
    /// (any node or component; an empty owner lives until the tween ends or is killed).
    TweenHandle Value(ObjectId owner, float from, float to, float duration, InplaceFunction<void(float)> apply,
                      TweenDef def = {});

    /// Colour of any component with `Color GetColor() const` and `void SetColor(const Color&)`.
    template <class T>
    TweenHandle ColorTo(Handle<T> target, const Color& to, float duration, TweenDef def = {}) {
        if (!target) return {};
        return Custom(
            target.Id(), ToValue(to), duration,
            [target]() { return ToValue(target->GetColor()); },
            [target](const TweenValue& v) { target->SetColor(Color{v.v[0], v.v[1], v.v[2], v.v[3]}); },
            std::move(def));
    }
    /// Opacity of any component with `float GetAlpha() const` and `void SetAlpha(float)`.
    template <class T>
    TweenHandle Fade(Handle<T> target, float to, float duration, TweenDef def = {}) {
        if (!target) return {};
        return Custom(
            target.Id(), TweenValue{{to, 0, 0, 0}}, duration,
            [target]() { return TweenValue{{target->GetAlpha(), 0, 0, 0}}; },
            [target](const TweenValue& v) { target->SetAlpha(v.v[0]); }, std::move(def));
    }
    /// Orthographic size of any camera with `float OrthographicSize() const` and
    /// `void SetOrthographicSize(float)`.
    template <class T>
    TweenHandle OrthoSize(Handle<T> camera, float to, float duration, TweenDef def = {}) {
        if (!camera) return {};
        return Custom(
            camera.Id(), TweenValue{{to, 0, 0, 0}}, duration,
            [camera]() { return TweenValue{{camera->OrthographicSize(), 0, 0, 0}}; },
            [camera](const TweenValue& v) { camera->SetOrthographicSize(v.v[0]); }, std::move(def));
    }

    /// The general form: `read` gives the start value when the delay ends, `apply` sets values.
    TweenHandle Custom(ObjectId owner, const TweenValue& to, float duration, InplaceFunction<TweenValue()> read,
                       InplaceFunction<void(const TweenValue&)> apply, TweenDef def);

    bool IsActive(TweenHandle h) const;
    /// Stops the tween; with `complete` it first jumps to its end value and runs its completion action.
    /// The end value is that of the last cycle (of the current one for a tween that loops forever).
    void Kill(TweenHandle h, bool complete = false);
    /// Kills every tween whose owner is `owner`; returns how many.
    int KillAll(ObjectId owner, bool complete = false);
    size_t ActiveCount() const;

    /// Advances every tween by this frame's (scaled or unscaled) time.
    void Update();
    /// Drops spare capacity ("collect garbage").
    void Trim();

    static TweenValue ToValue(const Vec3& p) { return {{p.x, p.y, p.z, 0}}; }
    static TweenValue ToValue(const Color& c) { return {{c.r, c.g, c.b, c.a}}; }

private:
    struct Tween {
        TweenValue from, to;
        InplaceFunction<TweenValue()> read;
        InplaceFunction<void(const TweenValue&)> apply;
        InplaceFunction<void(float)> applyValue;  // Value tweens: keeps the caller's callable as given
        InplaceFunction<void()> onComplete;
        ObjectId owner;
        uint64_t serial = 0;  // creation order; its low half is the handle's generation
        double delayLeft = 0;
        double inCycle = 0;  // seconds into the current cycle
        uint64_t cycle = 0;
        float duration = 0;
        int loops = 1;  // < 0: forever
        Ease ease = Ease::OutQuad;
        LoopType loopType = LoopType::Restart;
        bool unscaled = false;
        bool active = false;
        bool started = false;  // delay over, start value read
        bool running = false;  // inside its read or apply: a kill waits until that returns
        bool killRequested = false;
        bool completeRequested = false;
    };

    TweenHandle Create(ObjectId owner, const TweenValue& from, const TweenValue& to, float duration,
                       InplaceFunction<TweenValue()> read, InplaceFunction<void(const TweenValue&)> apply,
                       InplaceFunction<void(float)> applyValue, TweenDef def);
    bool Live(TweenHandle h) const;
    void Step(uint32_t i);
    void Begin(uint32_t i);
    void Apply(uint32_t i, TweenValue v);  // by value: the slots may move during the call
    bool TakeRequest(uint32_t i);
    void Finish(uint32_t i, bool complete);
    void Free(uint32_t i);

    const Time& time_;
    std::vector<Tween> tweens_;
    std::vector<uint32_t> free_;  // capacity kept at tweens_' so that freeing never allocates
    uint64_t serial_ = 0;
    bool updating_ = false;
};

}  // namespace eng
