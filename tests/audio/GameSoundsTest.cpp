/*
 * Measures the game's real sound files for level, length and smooth looping, and compares the
 * music's stored samples with a fresh rendering. Clips are loaded through a World's resources, and
 * Measure and ExpectSeamless work on their raw samples. The music is measured before the effects,
 * because the limits for the effects are drawn from the quietest and the highest-peaking track.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/EN_BGM_KIND.h"
#include "common/EN_SE_SYSTEM.h"
#include <SDL.h>

#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/audio/DeviceFormat.h"
#include "engine/core/FieldIO.h"
#include "engine/core/World.h"
#include "tests/audio/GameSounds.h"

namespace {

// The lists are indexed by enumerator value, so each must have one entry more than the value of
// its last enumerator. Adding a sound to one side alone stops the build.
static_assert(test::kEffectClips.size() == static_cast<size_t>(kz::EN_SE_SYSTEM::SE_ATK_MIKIRI) + 1);
static_assert(test::kMusicClips.size() == static_cast<size_t>(kz::EN_BGM_KIND::BGM_BOSS) + 1);
static_assert(test::kLoopingEffect == static_cast<int>(kz::EN_SE_SYSTEM::SE_WARRNING));

// The default volumes of music and effects.
constexpr float kVolume = 0.5f;

struct Numbers {
    float peak = 0;
    double rms = 0;         // per channel, over the whole clip
    double loudestRms = 0;  // per channel, over the loudest 0.4 s
};

// Samples are interleaved, so channel c of frame i lies at i * ch + c. The power of a frame is the
// mean square over its channels: a stereo frame of 0.6 and 0.8 gives 0.18 + 0.32 = 0.5. The clip
// must not be empty, as the mean divides by its frame count.
Numbers Measure(const eng::AudioClip& clip) {
    const eng::PcmBuffer& pcm = clip.Pcm();
    const size_t ch = static_cast<size_t>(clip.Channels());
    const size_t frames = clip.Frames();
    std::vector<double> power(frames, 0.0);
    Numbers n;
    for (size_t i = 0; i < frames; ++i)
        for (size_t c = 0; c < ch; ++c) {
            const float v = pcm.Sample(i * ch + c);
            n.peak = std::max(n.peak, std::abs(v));
            power[i] += static_cast<double>(v) * v / static_cast<double>(ch);
        }
    // At 44100 Hz this is 17640 frames.
    const size_t window = static_cast<size_t>(0.4 * clip.SampleRate());
    double total = 0, run = 0, loudest = 0;
    for (size_t i = 0; i < frames; ++i) {
        total += power[i];
        run += power[i];
        // Keeps run as the sum over the latest window frames: once i reaches window, the frame
        // that has just dropped out is taken off. This needs one pass instead of a new sum at
        // every position.
        if (i >= window) run -= power[i - window];
        loudest = std::max(loudest, run);
    }
    n.rms = std::sqrt(total / static_cast<double>(frames));
    // Divides by the full window even for a shorter clip, so a sound of 0.2 s counts with half its
    // power. Short effects therefore have to be louder to reach the same figure.
    n.loudestRms = std::sqrt(loudest / static_cast<double>(window));
    return n;
}

// Worst step from the last frame to the first, against the steps just before and after it.
void ExpectSeamless(const eng::AudioClip& clip) {
    const eng::PcmBuffer& pcm = clip.Pcm();
    const size_t ch = static_cast<size_t>(clip.Channels());
    // The clip needs at least five frames, because the loop over k looks four steps in from both
    // ends. With none at all this subtraction would wrap round.
    const size_t last = clip.Frames() - 1;
    for (size_t c = 0; c < ch; ++c) {
        auto at = [&](size_t i) { return pcm.Sample(i * ch + c); };
        const float seam = std::abs(at(0) - at(last));
        float around = 0, inside = 0;
        for (size_t k = 1; k <= 4; ++k) {
            around = std::max({around, std::abs(at(last - k + 1) - at(last - k)), std::abs(at(k) - at(k - 1))});
        }
        for (size_t i = 1; i <= last; ++i) inside = std::max(inside, std::abs(at(i) - at(i - 1)));
        // A step at the seam is normal in a moving wave, so it is judged by its neighbours: if the
        // largest nearby step is 0.01, up to 0.03 passes. The floor of 0.001 keeps a nearly silent
        // seam from failing over tiny differences.
        EXPECT_LE(seam, std::max(3 * around, 1e-3f)) << "channel " << c;
        // The seam may also not be the largest jump in the channel, which catches a click that the
        // looser limit above would let through.
        EXPECT_LE(seam, inside) << "channel " << c;
    }
}

class GameSounds : public ::testing::Test {
protected:
    std::shared_ptr<const eng::AudioClip> Load(const char* path) { return world.GetResources().Load<eng::AudioClip>(path); }

    // Stays empty, since clips are loaded without any components. It is declared before the world
    // that is built with it, and so outlives it.
    eng::ComponentRegistry registry;
    eng::World world{registry, {.contentRoot = KZ_SOURCE_CONTENT_DIR, .seed = 1}};
};

TEST_F(GameSounds, EverySoundIsHeardNoneClipsAndTheyBalance) {
    // Starting values from the far ends, so that the first track replaces them.
    double quietestMusic = 1, loudestMusic = 0;
    float musicPeak = 0;
    for (const char* path : test::kMusicClips) {
        SCOPED_TRACE(path);
        const auto clip = Load(path);
        const Numbers n = Measure(*clip);
        EXPECT_TRUE(clip->IsLoop());
        EXPECT_GE(clip->Length(), 30.0);  // long enough not to tire before it repeats
        EXPECT_GE(n.rms, 0.08);
        EXPECT_LE(n.peak, 0.95f);
        ExpectSeamless(*clip);
        quietestMusic = std::min(quietestMusic, n.rms);
        loudestMusic = std::max(loudestMusic, n.rms);
        musicPeak = std::max(musicPeak, n.peak);
    }
    // A level ratio of 1.26 is 20 * log10(1.26), or about 2 dB.
    EXPECT_LE(loudestMusic / quietestMusic, 1.26);  // within 2 dB of one another

    for (size_t i = 0; i < test::kEffectClips.size(); ++i) {
        const char* path = test::kEffectClips[i];
        SCOPED_TRACE(path);
        const auto clip = Load(path);
        const Numbers n = Measure(*clip);
        EXPECT_GE(n.peak, 0.3f);
        // With both peaks at this limit the mix reaches 0.5 * (0.95 + 0.95) = 0.95, which leaves a
        // little room below full scale.
        EXPECT_LE(n.peak, 0.95f);
        // Over the music at the default volumes, no sample goes past full scale.
        EXPECT_LT(kVolume * (n.peak + musicPeak), 1.0f);
        // Heard over the music, without drowning it.
        EXPECT_GE(n.loudestRms, 0.5 * quietestMusic);
        // Half to double the level of the quietest track is about 6 dB either way. The loudest 0.4
        // s is used because a mean over the whole clip would count an effect's fading tail against
        // it.
        EXPECT_LE(n.loudestRms, 2.0 * quietestMusic);
        EXPECT_LE(clip->Length(), 3.0);
        if (static_cast<int>(i) == test::kLoopingEffect) {
            EXPECT_TRUE(clip->IsLoop());
            ExpectSeamless(*clip);
        } else {
            // Starts and ends in silence: no click on either side.
            EXPECT_FALSE(clip->IsLoop());
            const eng::PcmBuffer& pcm = clip->Pcm();
            EXPECT_LT(std::abs(pcm.Sample(0)), 1e-3f);
            EXPECT_LT(std::abs(pcm.Sample(pcm.SampleCount() - 1)), 1e-3f);
        }
    }
}

// The music is kept as 16-bit samples: a 16-bit device plays the very bytes it played when the
// music was kept as floats.
TEST_F(GameSounds, MusicPlaysBitForBitAsItsFloatsWould) {
    const eng::DeviceFormat device{.frequency = 44100, .format = AUDIO_S16SYS, .channels = 2};
    for (const char* path : test::kMusicClips) {
        SCOPED_TRACE(path);
        const auto clip = Load(path);
        ASSERT_TRUE(clip->Pcm().Is16Bit());
        // The stored samples must already have the device's rate, format and channels, or their
        // bytes would not be what the device gets and the comparison below would prove nothing.
        ASSERT_TRUE(eng::PlaysAsIs(clip->Pcm(), device));
        const std::string file = std::string(path) + ".json";
        eng::ReadContext ctx{world.GetResources(), file, "$", {}};
        // Renders the clip again from its JSON description, this time as floats, to have something
        // independent of the stored 16-bit samples.
        const eng::PcmBuffer floats = eng::Synth::Render(eng::SynthParams::FromJson(world.GetResources().ReadJson(file), ctx));
        std::vector<uint8_t> played;
        std::string error;
        ASSERT_TRUE(eng::ConvertForDevice(floats, device, played, error)) << error;
        // Two bytes for each 16-bit sample. The sizes must agree first, because memcmp reads the
        // same length from both buffers.
        ASSERT_EQ(played.size(), clip->Pcm().samples16.size() * 2);
        EXPECT_EQ(std::memcmp(played.data(), clip->Pcm().samples16.data(), played.size()), 0);
    }
}

}  // namespace
