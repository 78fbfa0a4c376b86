/*
 * Simulates particles in a fixed pool whose first alive_ slots are the living ones. Play starts a
 * round of emission; Update emits, ages and moves particles, then runs the stop action once
 * nothing is left; Draw turns each living particle into one square command.
 */
#include "render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/World.h"
#include "render/Texture.h"

namespace eng {

void ParticleSystem::Awake() {
    particles_.resize(static_cast<size_t>(std::max(1, maxParticles)));
}

void ParticleSystem::OnEnable() {
    Renderable::OnEnable();
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    // Play may come before Awake, when the pool has no slots yet.
    if (particles_.empty()) particles_.resize(static_cast<size_t>(std::max(1, maxParticles)));
    playing_ = true;
    pendingStopAction_ = stopAction != StopAction::None;
    playTime_ = 0;
    emitDebt_ = 0;
    Emit(burst);
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { alive_ = 0; }

void ParticleSystem::Emit(int count) {
    // A full pool drops the rest of the request; a negative count does nothing.
    for (int i = 0; i < count && alive_ < static_cast<int>(particles_.size()); ++i) Spawn();
}

void ParticleSystem::Spawn() {
    Random& rnd = ownRandom ? own_ : GetWorld().GetRandom();
    Particle& p = particles_[static_cast<size_t>(alive_++)];
    const Vec3 origin = worldSpace ? GetNode().Position() : Vec3{};
    const float a = rnd.Range(angle.x, angle.y) * std::numbers::pi_v<float> / 180.0f;
    const float v = rnd.Range(speed.x, speed.y);
    p.pos = {origin.x, origin.y};
    p.vel = {std::cos(a) * v, std::sin(a) * v};
    p.age = 0;
    // The minimum keeps Draw from dividing an age by zero.
    p.life = std::max(0.01f, rnd.Range(lifetime.x, lifetime.y));
    p.size = rnd.Range(startSize.x, startSize.y);
}

void ParticleSystem::Update() {
    const Time& time = GetWorld().GetTime();
    const float dt = unscaledTime ? time.UnscaledDeltaTime() : time.DeltaTime();
    if (playing_) {
        playTime_ += dt;
        // Fractions of a particle carry over between frames: at rate 10 and 0.04 s a frame, the
        // debt runs 0.4, 0.8, 1.2, so the third frame emits one and keeps 0.2.
        emitDebt_ += rate * dt;
        const int n = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(n);
        Emit(n);
        if (playTime_ >= duration) {
            if (loop) {
                // Subtracting, not zeroing, keeps the overshoot, so loops do not drift.
                playTime_ -= duration;
                Emit(burst);
            } else {
                playing_ = false;
            }
        }
    }
    for (int i = 0; i < alive_;) {
        Particle& p = particles_[static_cast<size_t>(i)];
        p.age += dt;
        if (p.age >= p.life) {
            // `i` stays put, because the particle moved into this slot has not been updated yet.
            p = particles_[static_cast<size_t>(--alive_)];  // order does not matter: swap the last in
            continue;
        }
        p.vel = p.vel + gravity * dt;
        p.pos = p.pos + p.vel * dt;
        ++i;
    }
    if (!IsAlive() && pendingStopAction_) {
        // Cleared first, so the action runs once per Play.
        pendingStopAction_ = false;
        if (stopAction == StopAction::Disable) GetNode().SetActive(false);
        else GetWorld().Destroy(GetNode());
    }
}

void ParticleSystem::Draw(DrawList& list, const CameraView& view) {
    // World-space particles took in the node's position at birth; the others get it added here, so
    // they follow the node.
    const Vec3 origin = worldSpace ? Vec3{} : GetNode().Position();
    const Texture* tex = sprite ? &sprite->GetTexture() : nullptr;
    for (int i = 0; i < alive_; ++i) {
        const Particle& p = particles_[static_cast<size_t>(i)];
        const float t = p.age / p.life;
        const float size = p.size * Lerp(1.0f, endSizeScale, t) * view.pixelsPerUnit;
        const Vec2 c = view.ToScreen(p.pos.x + origin.x, p.pos.y + origin.y);
        DrawCommand cmd;
        cmd.texture = tex;
        cmd.dst = {c.x - size * 0.5f, c.y - size * 0.5f, size, size};
        cmd.color = Lerp(startColor, endColor, t);
        cmd.clip = view.pixels;
        cmd.tag = Id().index;
        list.Add(cmd);
    }
}

}  // namespace eng
