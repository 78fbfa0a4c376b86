/*
 * Follows sounds from a source component down to the voices of the audio system, checking when
 * they start, how long they last and when their voice is free again. In most tests no device is
 * open and stepping the world moves the audio clock, so durations are counted exactly in frames.
 * One test plays on SDL's dummy driver, whose clock runs by itself, so it polls for results while
 * stepping the world. The audio system has to be registered with the world for the sources to use
 * it, and must live as long as it is registered.
 */
#include <gtest/gtest.h>

#include "tests/engine/audio/AudioTestRegistry.h"

#include <cstdlib>
#include <optional>

#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "tests/engine/TestWorld.h"
#include "tests/kit/WaitFor.h"

namespace {

// 1/64 s frames add up exactly, so a 0.5 s clip lasts exactly 32 frames of the audio clock.
constexpr double kFrame = 1.0 / 64;

using test::AudioRegistry;

class Sources : public ::testing::Test {
protected:
    // The body runs after both members exist. The system is opened and registered before any
    // source is made.
    Sources() {
        audio.Open(true);
        world.AddSystem(audio);
        world.Frame(kFrame);
    }
    void Frames(int n) { test::Frames(world, n, kFrame); }
    // Pairs the path with the loaded clip, as SetClip takes both.
    eng::ResourceRef<eng::AudioClip> Clip(const std::string& path) {
        return {path, world.GetResources().Load<eng::AudioClip>(path)};
    }
    // Each call makes a new node with its own source. Setting the clip does not start it.
    eng::AudioSource& Source(const std::string& clip = "audio/tone") {
        auto& s = world.CreateNode("speaker").AddComponent<eng::AudioSource>();
        s.SetClip(Clip(clip));
        return s;
    }

    // Members are destroyed in reverse order, so this must stay declared above the world.
    eng::AudioSystem audio;  // outlives the world
    eng::World world{AudioRegistry(), {.contentRoot = test::FixtureContent(), .seed = 1}};
};

// 31 frames are 0.484 s of the 0.5 s clip and the 32nd completes it. In the second half 16 + 31 =
// 47 frames pass after the first Play, more than the clip lasts, so it can still be playing only
// because the second Play started over.
TEST_F(Sources, PlayForTheClipsLengthThenStop) {
    auto& s = Source();
    EXPECT_FALSE(s.IsPlaying());
    s.Play();
    EXPECT_TRUE(s.IsPlaying());
    Frames(31);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_NEAR(s.Time(), 31 * kFrame, 1e-9);
    Frames(1);
    EXPECT_FALSE(s.IsPlaying());
    // A sound that ended by itself must also give its voice back.
    EXPECT_EQ(audio.BusyVoiceCount(), 0);
    // Play again restarts from the beginning.
    s.Play();
    Frames(16);
    s.Play();
    Frames(31);
    EXPECT_TRUE(s.IsPlaying());
}

TEST_F(Sources, LoopingPlaysUntilStopped) {
    auto& s = Source();
    s.loop = true;
    s.Play();
    // 200 frames are 3.125 s, or 6.25 rounds of 0.5 s. Time reports the place within the round,
    // hence 8 frames and not 200.
    Frames(64 * 3 + 8);  // six times round, and a quarter
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_NEAR(s.Time(), 8 * kFrame, 1e-9);
    s.Stop();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(s.Time(), 0);
}

// 100 frames are over three times the clip's length, so a pause that let time run would have ended
// the sound. A paused source answers false to IsPlaying, so the two states have to be asked for
// separately.
TEST_F(Sources, PauseHoldsThePlace) {
    auto& s = Source();
    s.Play();
    Frames(8);
    s.Pause();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_TRUE(s.IsPaused());
    Frames(100);
    EXPECT_TRUE(s.IsPaused());
    EXPECT_NEAR(s.Time(), 8 * kFrame, 1e-9);
    s.UnPause();
    EXPECT_TRUE(s.IsPlaying());
    Frames(23);
    EXPECT_TRUE(s.IsPlaying());
    Frames(1);  // 8 + 24 frames heard: the whole clip
    EXPECT_FALSE(s.IsPlaying());
}

// The 16th frame reaches the start time, and the clip's full 32 frames count from there. While it
// waits, the source reports both scheduled and playing, with its time at 0.
TEST_F(Sources, PlayScheduledStartsLaterOnTheAudioClock) {
    auto& s = Source();
    s.PlayScheduled(audio.DspTime() + 16 * kFrame);
    EXPECT_TRUE(s.IsScheduled());
    EXPECT_TRUE(s.IsPlaying());  // the source is taken
    Frames(15);
    EXPECT_TRUE(s.IsScheduled());
    EXPECT_EQ(s.Time(), 0);
    Frames(1);
    EXPECT_FALSE(s.IsScheduled());
    EXPECT_TRUE(s.IsPlaying());
    Frames(31);
    EXPECT_TRUE(s.IsPlaying());
    Frames(1);
    EXPECT_FALSE(s.IsPlaying());
    // A time already past starts at once.
    s.PlayScheduled(audio.DspTime() - 1);
    // The start lies 1 s back, twice the clip's length. Playing now shows that the missed time is
    // not subtracted from the sound.
    EXPECT_FALSE(s.IsScheduled());
    EXPECT_TRUE(s.IsPlaying());
}

// With game time stopped, the 32 frames still carry the clip to its end.
TEST_F(Sources, TheAudioClockIgnoresTimeScale) {
    world.GetTime().timeScale = 0;
    auto& s = Source();
    s.Play();
    Frames(32);
    EXPECT_FALSE(s.IsPlaying());
}

TEST_F(Sources, VolumeAndMuteApplyToThePlayingSound) {
    auto& s = Source();
    // Written straight to the field, because Play hands it to the new voice. The changes during
    // playback below go through the setters.
    s.volume = 0.8f;
    s.Play();
    EXPECT_FLOAT_EQ(audio.Volume(s.Voice()), 0.8f);
    s.SetVolume(0.25f);
    EXPECT_FLOAT_EQ(audio.Volume(s.Voice()), 0.25f);
    s.SetMute(true);
    EXPECT_FLOAT_EQ(audio.Volume(s.Voice()), 0.0f);
    // Muting silences the voice but keeps the set volume, which comes back here.
    s.SetMute(false);
    EXPECT_FLOAT_EQ(audio.Volume(s.Voice()), 0.25f);
    // Values above 1 are limited to 1.
    s.SetVolume(7);
    EXPECT_FLOAT_EQ(s.volume, 1.0f);
}

TEST_F(Sources, StopWithTheirNodeAndPlayOnAwake) {
    auto& node = world.Instantiate(*world.GetResources().Load<eng::Template>("audio/Speaker"));
    auto& s = *node.GetComponent<eng::AudioSource>();
    EXPECT_EQ(s.clip.path, "audio/tone");
    EXPECT_FLOAT_EQ(s.volume, 0.5f);
    EXPECT_TRUE(s.IsPlaying());  // playOnAwake
    EXPECT_FLOAT_EQ(audio.Volume(s.Voice()), 0.5f);
    // Deactivating the node ends the sound, and activating it again starts a new one because of
    // playOnAwake.
    node.SetActive(false);
    EXPECT_FALSE(s.IsPlaying());
    node.SetActive(true);
    EXPECT_TRUE(s.IsPlaying());
    world.Destroy(node);
    // The voice count is read after a frame has run on the destroyed node's world.
    Frames(1);
    EXPECT_EQ(audio.BusyVoiceCount(), 0);

    // A new clip stops the old one.
    auto& other = Source();
    other.Play();
    other.SetClip(Clip("audio/layered"));
    EXPECT_FALSE(other.IsPlaying());
}

TEST(AudioVoices, WhenAllAreBusyTheOldestOneShotMakesWay) {
    eng::AudioSystem audio({.voices = 2});
    eng::World world(AudioRegistry(), {.contentRoot = test::FixtureContent(), .seed = 1});
    audio.Open(true);
    world.AddSystem(audio);
    auto clip = world.GetResources().Load<eng::AudioClip>("audio/tone");
    const eng::VoiceId a = audio.Play({.clip = clip});
    // Puts a frame between the first two sounds, so that the first is clearly the older one.
    world.Frame(kFrame);
    const eng::VoiceId b = audio.Play({.clip = clip});
    // Both voices are busy, so this one takes over the voice of the first sound, whose id then
    // reports not playing.
    const eng::VoiceId c = audio.Play({.clip = clip});
    EXPECT_FALSE(audio.IsPlaying(a));
    EXPECT_TRUE(audio.IsPlaying(b));
    EXPECT_TRUE(audio.IsPlaying(c));
    // Loops are never taken.
    audio.StopAll();
    // StopAll has freed both voices, and the two loops fill them again. The next one-shot finds
    // nothing it may take and gets the none id.
    const eng::VoiceId l1 = audio.Play({.clip = clip, .loop = true});
    const eng::VoiceId l2 = audio.Play({.clip = clip, .loop = true});
    EXPECT_TRUE(audio.Play({.clip = clip}).IsNone());
    EXPECT_TRUE(audio.IsPlaying(l1));
    EXPECT_TRUE(audio.IsPlaying(l2));
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string, because the pointer from getenv may no longer be valid after
        // setenv.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    // A variable that was not set before is removed, not left empty. SDL drivers chosen by one
    // test therefore don't carry over to the next.
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object. The string literals used
    // here do.
    const char* name_;
    std::optional<std::string> old_;
};

// After the failed Open the system still keeps time by the world's frames, so the clip ends on the
// 32nd frame just as in the fixture tests. The environment is set first, before the driver is
// looked up.
TEST(AudioDevice, WithoutOneEverythingCarriesOnSilently) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    eng::AudioSystem audio;
    eng::World world(AudioRegistry(), {.contentRoot = test::FixtureContent(), .seed = 1});
    EXPECT_FALSE(audio.Open(false));
    EXPECT_FALSE(audio.HasDevice());
    EXPECT_NE(audio.Error().find("no audio driver"), std::string::npos) << audio.Error();
    world.AddSystem(audio);
    auto& s = world.CreateNode("speaker").AddComponent<eng::AudioSource>();
    s.SetClip({"audio/tone", world.GetResources().Load<eng::AudioClip>("audio/tone")});
    world.Frame(kFrame);
    s.Play();
    test::Frames(world, 31, kFrame);
    EXPECT_TRUE(s.IsPlaying());
    test::Frames(world, 1, kFrame);
    EXPECT_FALSE(s.IsPlaying());
}

TEST(AudioDevice, TheDummyDevicePlaysAndFinishes) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    std::shared_ptr<const eng::AudioClip> clip;  // outlives the device, as cached clips may
    eng::AudioSystem audio;
    eng::World world(AudioRegistry(), {.contentRoot = test::FixtureContent(), .seed = 1});
    // A machine without the dummy driver skips the test instead of failing it.
    if (!audio.Open(false)) GTEST_SKIP() << "no dummy audio device: " << audio.Error();
    world.AddSystem(audio);
    clip = world.GetResources().Load<eng::AudioClip>("audio/layered");
    auto& s = world.CreateNode("speaker").AddComponent<eng::AudioSource>();
    s.SetClip({"audio/layered", clip});
    s.Play();
    EXPECT_TRUE(s.IsPlaying());
    s.SetVolume(0.5f);
    s.Pause();
    EXPECT_TRUE(s.IsPaused());
    s.UnPause();
    EXPECT_TRUE(s.IsPlaying());
    s.Stop();
    EXPECT_FALSE(s.IsPlaying());

    // The finish is reported from the audio thread; the main thread sees it.
    const double before = audio.DspTime();
    s.Play();
    // The world is stepped while waiting, since the main thread has to run for the source to
    // notice the end.
    EXPECT_TRUE(test::WaitFor([&] { return !s.IsPlaying(); }, [&] { world.Frame(0.01); }));
    // A tenth of the length is allowed as slack.
    EXPECT_GE(audio.DspTime() - before, clip->Length() * 0.9);

    // Looping sounds keep going on the device too, until stopped: still playing once the device
    // has played one and a half times the clip's length.
    s.loop = true;
    s.Play();
    const double loopStart = audio.DspTime();
    ASSERT_TRUE(test::WaitFor([&] { return audio.DspTime() - loopStart > clip->Length() * 1.5; }, [&] { world.Frame(0.01); }));
    // One more frame, so that an end reported by the audio thread would be seen before the check.
    world.Frame(0.01);
    EXPECT_TRUE(s.IsPlaying());
    // Closing ends the sound, but the clock must carry on from where it was and never go back.
    const double clock = audio.DspTime();
    audio.Close();
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_GE(audio.DspTime(), clock);

    // Another rate: the clips are converted afresh for the new device.
    eng::AudioSystem slow({.frequency = 22050});
    // The world swaps one audio system for the other while the source lives on, and the source
    // then plays on the new one.
    world.RemoveSystem(audio);
    world.AddSystem(slow);
    ASSERT_TRUE(slow.Open(false)) << slow.Error();
    s.SetClip({"audio/loop", world.GetResources().Load<eng::AudioClip>("audio/loop")});
    s.Play();
    EXPECT_TRUE(s.IsPlaying());
    // This clip was already played at the first device's rate, so playing it here needs a second
    // conversion of the same object.
    s.SetClip({"audio/layered", clip});
    s.loop = false;
    s.Play();
    EXPECT_TRUE(s.IsPlaying());
    // The second system was declared after the world and is destroyed before it. The source and
    // the registration must therefore go first, or the world would be left referring to a system
    // that no longer exists.
    world.DestroyImmediate(s.GetNode());
    world.RemoveSystem(slow);
}

}  // namespace
