#pragma once
// A physics world with the girl's template standing on a long ground box whose top is at y -3,
// on a bare run screen with the real run manager and, for the sound tests, a sound manager with
// silent clips.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/SoundManager.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "player/Jumper.h"
#include "player/PlayerAnimeController.h"
#include "tests/kit/BareRun.h"

namespace test {

class GirlWorld : public BareRun {
protected:
    static constexpr double kFrame = 1.0 / 60;
    static constexpr float kGroundTop = -3.0f;
    static constexpr float kHomeX = -7.0f;

    void SetUp() override {
        audio.Open(true);
        OpenRun({.mode = Mode::WithManager});
        world->AddSystem(physics);
        world->AddSystem(audio);
        physics.LoadSettings(world->GetResources());
        StartManager();
        ground = &world->CreateNode("Ground");
        ground->SetLayer(world->Layers().Find("Ground"));
        ground->SetPosition({0, kGroundTop - 0.5f, 8});
        ground->AddComponent<eng::BoxCollider>().SetSize({60, 1});
    }
    /// The girl from her template, set up as the run manager does at a run's start, standing still.
    kz::Jumper& Girl(int jumpCt = 2) {
        const eng::TemplateRef tpl{"Player/Player", world->GetResources().Load<eng::Template>("Player/Player")};
        eng::Node& n = world->Instantiate(*tpl, {kHomeX, kGroundTop, 10}, eng::Quat{});
        girl = n.GetComponent<kz::Jumper>();
        girl->SetPlayerData(jumpCt, true);
        girl->SetInitialPosition({kHomeX, kGroundTop, 10});
        girl->ChangeStage(false);
        // 31 frames: the frame after the next touch holds a fixed step, so the impulse is applied
        // in it (one frame in six at 60 frames a second holds none).
        Frames(31);
        return *girl;
    }
    void Frames(int n) { BareRun::Frames(n, kFrame); }
    float Y() const { return girl->GetNode().Position().y; }
    eng::Rigidbody& Body() const { return *girl->GetComponent<eng::Rigidbody>(); }
    kz::PlayerAnimeController& Anime() const { return *girl->GetComponent<kz::PlayerAnimeController>(); }
    std::string State() const { return girl->GetComponent<eng::Animator>()->CurrentStateName(); }

    struct Flight {
        float peak = 0;     // above the take-off point
        float airTime = 0;  // from take-off to touch-down, whole frames
    };
    /// A touch now (between frames, as the input system delivers it); the finger is lifted
    /// before frame `releaseFrame` (0: in the same frame, before the impulse), or never if < 0.
    Flight Jump(int releaseFrame) {
        const float y0 = Y();
        girl->MainActionStart();
        Flight f;
        int takeOff = -1;
        for (int i = 0; i < 240; ++i) {
            if (i == releaseFrame) girl->MainActionEnd();
            Frames(1);
            f.peak = std::max(f.peak, Y() - y0);
            if (takeOff < 0 && Y() > y0 + 1e-3f) takeOff = i;
            if (takeOff >= 0 && f.peak > 0.05f && Y() <= y0 + 0.02f) {
                f.airTime = static_cast<float>((i - takeOff) * kFrame);
                break;
            }
        }
        return f;
    }

    /// A sound manager with silent clips, and how many effects it is playing.
    kz::SoundManager& Sounds() {
        auto& m = world->CreateNode("SoundManager").AddComponent<kz::SoundManager>();
        for (int i = 0; i < 12; ++i) {
            eng::PcmBuffer pcm;
            pcm.samples.assign(22050, 0.0f);
            m.SE_System.push_back({"test/se" + std::to_string(i), eng::AudioClip::FromPcm(std::move(pcm), "se")});
        }
        return m;
    }
    static int PlayingEffects(const kz::SoundManager& m) {
        int n = 0;
        for (const auto& s : m.SEsources) n += s->IsPlaying();
        return n;
    }

    static bool Logged(std::string_view line) { return BareRun::Logged(line) > 0; }

    eng::AudioSystem audio;  // systems outlive the world (the kit's TearDown ends it first)
    eng::PhysicsWorld physics;
    eng::Node* ground = nullptr;
    kz::Jumper* girl = nullptr;
};

}  // namespace test
