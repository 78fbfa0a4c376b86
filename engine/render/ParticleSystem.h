#pragma once
// A simple particle system: particles born at the node (by a rate and by bursts), flying with a
// speed in a cone, pulled by gravity, changing colour and size over their life. Capacity is
// fixed when it wakes, so playing allocates nothing.
#include <vector>

#include "core/Template.h"
#include "render/Renderable.h"
#include "render/Sprite.h"
#include "time/Random.h"

namespace eng {

class ParticleSystem : public Renderable {
public:
    enum class StopAction : int { None = 0, Disable = 1, Destroy = 2 };

    ResourceRef<Sprite> sprite;   // empty: plain squares
    float duration = 1;           // seconds of emission per play
    bool loop = false;
    bool playOnAwake = true;
    float rate = 10;              // particles per second while emitting
    int burst = 0;                // particles at the start of each play
    int maxParticles = 64;
    Vec2 lifetime{0.5f, 1.0f};    // min, max seconds
    Vec2 speed{1, 2};             // min, max units per second
    Vec2 angle{0, 360};           // emission directions, degrees (0 = right, counter-clockwise)
    Vec2 startSize{0.2f, 0.3f};   // world units
    float endSizeScale = 1;       // size at death relative to birth
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};
    Vec2 gravity{0, 0};           // units per second²
    bool worldSpace = true;       // particles stay where they were born when the node moves
    bool unscaledTime = false;
    StopAction stopAction = StopAction::None;
    // Draws from a stream of its own instead of the world's: an effect that answers the player's
    // input (a tap) then changes no other random draw, so a session plays alike with or without it.
    bool ownRandom = false;

    template <class V>
    void Fields(V& v) {
        v("sprite", sprite);
        v("duration", duration);
        v("loop", loop);
        v("playOnAwake", playOnAwake);
        v("rate", rate);
        v("burst", burst);
        v("maxParticles", maxParticles);
        v("lifetime", lifetime);
        v("speed", speed);
        v("angle", angle);
        v("startSize", startSize);
        v("endSizeScale", endSizeScale);
        v("startColor", startColor);
        v("endColor", endColor);
        v("gravity", gravity);
        v("worldSpace", worldSpace);
        v("unscaledTime", unscaledTime);
        v("stopAction", stopAction);
        v("ownRandom", ownRandom);
        v("sortingOrder", sortingOrder);
    }

    void Play();
    /// Stops emitting; living particles finish their lives.
    void Stop();
    void Clear();
    void Emit(int count);
    bool IsPlaying() const { return playing_; }
    /// Playing, or particles still alive.
    bool IsAlive() const { return playing_ || alive_ > 0; }
    int ParticleCount() const { return alive_; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void Draw(DrawList& list, const CameraView& view) override;

private:
    struct Particle {
        Vec2 pos, vel;
        float age, life, size;
    };
    void Spawn();
    std::vector<Particle> particles_;
    Random own_{0x7a9e11};
    int alive_ = 0;
    bool playing_ = false;
    bool pendingStopAction_ = false;  // set by Play: the stop action waits for a play to end
    float playTime_ = 0;
    float emitDebt_ = 0;
};

}  // namespace eng
