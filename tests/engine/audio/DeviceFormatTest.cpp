/*
 * Renders fixture clips to float samples, makes a 16-bit copy of them and converts both for the
 * same device, so that the two routes can be compared. The floats are the yardstick in both tests.
 * A 16-bit device has to get identical bytes from either copy, while a float device may see a
 * small bounded difference.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/audio/DeviceFormat.h"
#include "engine/core/FieldIO.h"
#include "engine/core/World.h"
#include "tests/engine/TestWorld.h"
#include "tests/engine/audio/AudioTestRegistry.h"

namespace {

// Goes straight to the synthesiser rather than through a loaded clip, so that music too comes back
// as floats.
eng::PcmBuffer Render(const char* clip) {
    eng::World world(test::AudioRegistry(), {.contentRoot = test::FixtureContent(), .seed = 1});
    const std::string file = std::string(clip) + ".json";
    eng::ReadContext ctx{world.GetResources(), file, "$", {}};
    return eng::Synth::Render(eng::SynthParams::FromJson(world.GetResources().ReadJson(file), ctx));
}

std::vector<uint8_t> Convert(const eng::PcmBuffer& pcm, const eng::DeviceFormat& device) {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(eng::ConvertForDevice(pcm, device, out, error)) << error;
    return out;
}

constexpr eng::DeviceFormat kSixteenBitStereo{.frequency = 44100, .format = AUDIO_S16SYS, .channels = 2};

// Music is kept as 16-bit samples: a 16-bit device must get the very bytes it got from the floats.
TEST(DeviceFormat, SixteenBitMusicPlaysBitForBitAsItsFloats) {
    for (const char* clip : {"audio/loop", "audio/once"}) {  // stereo, mono
        SCOPED_TRACE(clip);
        const eng::PcmBuffer floats = Render(clip);
        const eng::PcmBuffer sixteen = eng::SixteenBitSamples(floats);
        const std::vector<uint8_t> played = Convert(floats, kSixteenBitStereo);
        // A buffer the device can take unchanged is compared as raw memory, two bytes a sample.
        // The only accepted reason for needing a conversion is a mono clip on the stereo device,
        // and then the converted bytes must agree.
        if (eng::PlaysAsIs(sixteen, kSixteenBitStereo)) {
            ASSERT_EQ(played.size(), sixteen.samples16.size() * 2);
            EXPECT_EQ(std::memcmp(played.data(), sixteen.samples16.data(), played.size()), 0);
        } else {
            EXPECT_EQ(sixteen.channels, 1);
            EXPECT_EQ(Convert(sixteen, kSixteenBitStereo), played);
        }
    }
}

// Other devices convert from the 16-bit samples within a step of 16-bit precision.
TEST(DeviceFormat, OtherDevicesGetThe16BitSamplesWithinTheirPrecision) {
    const eng::PcmBuffer floats = Render("audio/loop");
    const eng::PcmBuffer sixteen = eng::SixteenBitSamples(floats);
    for (int rate : {44100, 48000}) {
        SCOPED_TRACE(rate);
        const eng::DeviceFormat device{.frequency = rate, .format = AUDIO_F32SYS, .channels = 2};
        const std::vector<uint8_t> a = Convert(floats, device), b = Convert(sixteen, device);
        ASSERT_EQ(a.size(), b.size());
        float worst = 0;
        // Each sample is four bytes, copied out because a byte vector may not be read through a
        // float pointer.
        for (size_t i = 0; i + 4 <= a.size(); i += 4) {
            float x, y;
            std::memcpy(&x, a.data() + i, 4);
            std::memcpy(&y, b.data() + i, 4);
            worst = std::max(worst, std::abs(x - y));
        }
        EXPECT_LT(worst, 3.0f / 32767);  // a step of rounding, grown a little by the resampling
    }
}

}  // namespace
