#pragma once
// Plays an AnimatorController on its node: keeps the parameter values and the current state,
// moves the playhead, follows transitions, poses the nodes the clips key and fires clip events.
//
// Each Update, in order:
//   1. the playhead moves by the frame's time (game time, or unscaled time for UI) × speed ×
//      the state's speed (× its speed parameter's value, if it names one); a frame whose clock did not move (time scale 0 for a scaled animator)
//      changes nothing at all
//   2. events the playhead passed fire, in time order, once per pass (a looping clip fires them
//      again on every wrap); the first update in a state also fires events exactly at the point
//      it was entered (0, or where Play put it)
//   3. at most one transition is taken: any-state transitions first, then the current state's,
//      in file order; the first whose conditions hold (and whose exit time is reached) wins. The
//      new state starts at 0 and its events at 0 fire next update. Skipped if an event handler
//      already switched the state (Play) in step 2.
//   4. the current state's clip poses the bound nodes at the playhead
//
// Triggers stay set until a transition that tests them is taken (which resets them) or until
// ResetTrigger. Exit time: in a looping state the transition can go each time the playhead
// passes the exit time (1.5 = halfway through the second pass, then 2.5, ...); in a state that
// does not loop, at any time once it is reached (the clip holds its last pose). Normalised time
// counts passes: 2.25 is a quarter into the third.
//
// Child paths of the clips are resolved when the animator binds (Awake, a new controller, or
// Rebind): a path that names no node, or a node without the component a curve needs, is logged
// once then and its curve skipped. Values keyed by an earlier state and not by the current one
// keep their last value. Each time the animator is enabled it starts over in the default state
// with default parameter values. Unknown parameter or state names are logged, never fatal.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "anim/AnimatorController.h"
#include "core/Component.h"
#include "core/Template.h"

namespace eng {

enum class AnimatorUpdateMode : int {
    Scaled = 0,    // game time: stops with time scale 0
    Unscaled = 1,  // real time: menus and UI run on while the game is paused
};

class Animator : public Component {
public:
    ResourceRef<AnimatorController> controller;
    float speed = 1;  // negative plays as 0
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Scaled;

    template <class V>
    void Fields(V& v) {
        v("controller", controller);
        v("speed", speed);
        v("updateMode", updateMode);  // 0 scaled, 1 unscaled
    }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    /// Switches controller: binds again and starts in its default state.
    void SetController(ResourceRef<AnimatorController> c);
    /// Resolves the clips' child paths again (after the nodes under this one changed); the state
    /// and parameter values are kept.
    void Rebind();
    bool IsBound() const { return bound_ != nullptr; }

    void SetInteger(std::string_view name, int value);
    void SetFloat(std::string_view name, float value);
    void SetBool(std::string_view name, bool value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    int GetInteger(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    bool GetBool(std::string_view name) const;
    bool GetTrigger(std::string_view name) const;

    /// Jumps to a state at a normalised time (0 its start, 0.5 halfway); its events from there on
    /// fire from the next update.
    void Play(std::string_view state, float normalizedTime = 0);
    /// Empty without a controller.
    const std::string& CurrentStateName() const;
    bool IsInState(std::string_view state) const;
    /// Passes through the current state's clip since it was entered (see above).
    float NormalizedTime() const;
    float GetSpeed() const { return speed; }
    void SetSpeed(float s);

private:
    struct Binding {
        uint32_t curve = 0;         // index in the clip's curves
        Handle<Node> node;
        Handle<Component> target;   // ColorTarget for colours, SpriteRenderer for sprites
    };
    struct ClipBinding {
        uint32_t first = 0, count = 0;  // range of bindings_
    };

    bool EnsureBound();
    void Bind();
    void BindCurves();
    void Restart();
    void Enter(uint32_t state, double seconds);
    void Step(float dt);
    void FireEvents(const AnimationClip& clip, bool loop, double from, double to, bool inclusive);
    bool TryTransition(double fromNorm, double toNorm, bool inclusive);
    void ApplyPose();
    AnimatorValue* Value(std::string_view name, AnimatorParameterType type);
    const AnimatorValue* ValueOf(std::string_view name, AnimatorParameterType type) const;

    std::shared_ptr<const AnimatorController> bound_;  // what the bindings below were made for
    std::vector<Binding> bindings_;
    std::vector<ClipBinding> clipBindings_;
    std::vector<int32_t> stateClip_;     // per state: index in clipBindings_, -1 without a clip
    std::vector<AnimatorValue> values_;  // per parameter
    uint32_t state_ = 0;
    double stateTime_ = 0;               // seconds into the state, past the length when looping
    bool entered_ = false;               // the next step includes its starting point
    uint32_t entries_ = 0;               // counts state entries, to notice a switch from an event
};

}  // namespace eng
