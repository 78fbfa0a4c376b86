#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/kit/WaitFor.h"

namespace {

// What reaches the speakers, through SDL's disk driver (it writes the mixed output to a file, as
// fast as it is mixed): a loop that starts at its peak and is stopped mid-waveform must neither
// start nor stop with a step.
TEST(AudioFades, ASoundStartedAtItsPeakAndStoppedMidWaveformNeverSteps) {
    test::TempFolder dir;
    const std::string file = (dir / "out.raw").string();
    test::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    test::ScopedEnv output("SDL_DISKAUDIOFILE", file);
    test::ScopedEnv delay("SDL_DISKAUDIODELAY", "0");

    // 441 whole cycles in a second: a seamless loop whose first sample is its peak.
    constexpr double kLevel = 0.8, kHz = 441;
    eng::PcmBuffer pcm;
    pcm.loop = true;
    for (int i = 0; i < 44100; ++i) pcm.samples.push_back(static_cast<float>(kLevel * std::cos(2 * M_PI * kHz * i / 44100)));
    const auto clip = eng::AudioClip::FromPcm(std::move(pcm), "peak-first");
    {
        eng::AudioSystem audio({.bufferFrames = 512});
        if (!audio.Open(false)) GTEST_SKIP() << "no disk audio driver: " << audio.Error();
        const eng::VoiceId voice = audio.Play({.clip = clip, .loop = true});
        const double started = audio.DspTime();
        ASSERT_TRUE(test::WaitFor([&] { return audio.DspTime() > started + 0.1; }));
        audio.Stop(voice);
        const double stopped = audio.DspTime();
        ASSERT_TRUE(test::WaitFor([&] { return audio.DspTime() > stopped + 0.1; }));
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<int16_t> out;
    int16_t s;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) out.push_back(s);
    if (out.empty()) GTEST_SKIP() << "the audio device of another test is open: not the disk driver";
    float loudest = 0, worstStep = 0;
    for (size_t i = 2; i < out.size(); i += 2) {  // the left channel
        loudest = std::max(loudest, std::abs(out[i] / 32768.0f));
        worstStep = std::max(worstStep, std::abs((out[i] - out[i - 2]) / 32768.0f));
    }
    EXPECT_GT(loudest, 0.5f * kLevel);  // it was heard
    // No step larger than the sine's own (2 pi f / rate of its level), with room for rounding.
    EXPECT_LE(worstStep, 1.1 * kLevel * 2 * M_PI * kHz / 44100);
    const float last = std::abs(out[out.size() - 2] / 32768.0f);
    EXPECT_LT(last, 1e-3f);  // faded out, not cut off
}

}  // namespace
