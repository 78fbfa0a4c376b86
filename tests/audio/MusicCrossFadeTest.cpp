#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include "audio/AudioGameComponents.h"
#include "audio/SoundManager.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "tests/engine/TestWorld.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/kit/WaitFor.h"

namespace {

const eng::ComponentRegistry& Registry() {
    static eng::ComponentRegistry reg = [] {
        eng::ComponentRegistry r;
        eng::RegisterAudioComponents(r);
        kz::RegisterAudioGameComponents(r);
        return r;
    }();
    return reg;
}

// A second of a looping tone (whole cycles: seamless), or of silence.
eng::ResourceRef<eng::AudioClip> Loop(const std::string& name, double level) {
    eng::PcmBuffer pcm;
    pcm.loop = true;
    for (int i = 0; i < 44100; ++i) pcm.samples.push_back(static_cast<float>(level * std::sin(2 * M_PI * 441 * i / 44100)));
    return {"test/" + name, eng::AudioClip::FromPcm(std::move(pcm), name)};
}

// The battle music going over to the boss's, as the speakers give it (SDL's disk driver writes
// the mixed output to a file): the old music fades out over the cross-fade, rather than stopping.
TEST(MusicCrossFade, OldMusicFadesOutOverTheCrossFadeWhenTheBossMusicComesIn) {
    test::TempFolder dir;
    const std::string file = (dir / "out.raw").string();
    test::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    test::ScopedEnv output("SDL_DISKAUDIOFILE", file);
    // The disk driver writes one buffer per 11 ms, as speakers would take them: with no delay it
    // races ahead of a busy machine's frames and the fade is heard late.
    test::ScopedEnv delay("SDL_DISKAUDIODELAY", "11");
    double changedAt = 0;
    {
        eng::AudioSystem audio({.bufferFrames = 512});  // outlives the world
        if (!audio.Open(false)) GTEST_SKIP() << "no disk audio driver: " << audio.Error();
        eng::World world{Registry(), {.contentRoot = test::FixtureContent(), .seed = 1}};
        world.AddSystem(audio);
        auto& sm = world.CreateNode("SoundManager").AddComponent<kz::SoundManager>();
        sm.BGM = {Loop("main", 0.8), Loop("battle", 0.8), Loop("boss", 0)};  // the boss silent: only the battle heard
        sm.volume.BGM = 1;
        world.Frame(0.01);
        sm.BGMVolumeChange(1);
        sm.PlayBGM(kz::EN_BGM_KIND::BGM_BATTLE);
        const double started = audio.DspTime();
        // The game's clock follows the speakers' (however busy the machine), so the fade is timed
        // as a player hears it.
        double heard = started;
        const auto frame = [&] {
            const double now = audio.DspTime();
            world.Frame(std::max(now - heard, 0.0));
            heard = now;
        };
        ASSERT_TRUE(test::WaitFor([&] { return audio.DspTime() > started + 0.2; }, frame));
        sm.PlayBGM(kz::EN_BGM_KIND::BGM_BOSS);
        changedAt = audio.DspTime();
        ASSERT_TRUE(test::WaitFor([&] { return audio.DspTime() > changedAt + 0.6; }, frame));
        world.Destroy(sm.GetNode());
        world.Frame(0.001);
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<int16_t> out;
    int16_t s;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) out.push_back(s);
    if (out.empty()) GTEST_SKIP() << "the audio device of another test is open: not the disk driver";
    // The loudest of the left channel over [from, to) seconds after the change.
    auto loudest = [&](double from, double to) {
        float m = 0;
        for (auto f = static_cast<size_t>((changedAt + from) * 44100); f < static_cast<size_t>((changedAt + to) * 44100) && 2 * f < out.size(); ++f)
            m = std::max(m, std::abs(out[2 * f] / 32768.0f));
        return m;
    };
    const double fade = kz::SoundManager::kCrossFadeSeconds;
    EXPECT_GT(loudest(-0.1, -0.05), 0.5f);                   // the battle music, before
    EXPECT_GT(loudest(0.3 * fade, 0.4 * fade), 0.3f);        // still heard well into the fade
    EXPECT_LT(loudest(0.6 * fade, 0.7 * fade), loudest(0.3 * fade, 0.4 * fade));  // going down
    EXPECT_LT(loudest(fade + 0.05, fade + 0.15), 0.01f);     // and gone after it
}

}  // namespace
