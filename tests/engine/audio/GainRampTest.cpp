/*
 * Runs a gain ramp over buffers of known samples and reads the gain back from the result. Because
 * the float input has magnitude 1 everywhere, the absolute value of an output sample is the gain
 * applied to it. The second test uses 16-bit samples to pin down rounding and the jump of a
 * zero-length glide.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/GainRamp.h"

namespace {

// A full-scale square wave, stereo: any step the ramp lets through shows at full size.
std::vector<float> Loud(size_t frames) {
    std::vector<float> s(frames * 2);
    // Dividing by two gives the frame, so both channels share a sign, which flips every 10 frames.
    for (size_t i = 0; i < s.size(); ++i) s[i] = (i / 2) % 20 < 10 ? 1.0f : -1.0f;
    return s;
}

TEST(GainRamp, FadesInAndOutWithoutAStepAndIsSilentAfter) {
    struct Case {
        float from, to;
        double frames;
    };
    for (const Case c : {Case{0, 1, 441}, Case{1, 0, 882}, Case{0.4f, 0, 100}}) {
        SCOPED_TRACE(c.frames);
        eng::GainRamp ramp;
        ramp.Start(c.from, c.to, c.frames);
        std::vector<float> s = Loud(2000);
        // Applied in mixer-sized pieces: the glide runs on across them.
        for (size_t at = 0; at < 2000; at += 256) ramp.Apply(s.data() + at * 2, std::min<size_t>(256, 2000 - at), 2);
        float prevGain = c.from;
        for (size_t f = 0; f < 2000; ++f) {
            const float gain = std::abs(s[f * 2]);
            EXPECT_FLOAT_EQ(gain, std::abs(s[f * 2 + 1]));
            // A linear glide moves by at most 1/frames per frame, about 0.0023 for 441 frames.
            EXPECT_LE(std::abs(gain - prevGain), 1.0f / static_cast<float>(c.frames) + 1e-6f) << f;
            prevGain = gain;
        }
        EXPECT_FLOAT_EQ(prevGain, c.to);
        EXPECT_FALSE(ramp.Gliding());
        EXPECT_EQ(ramp.Silent(), c.to == 0);
    }
}

TEST(GainRamp, AtFullGainLeavesSamplesAloneAndZeroFramesJumps) {
    eng::GainRamp ramp;
    std::vector<int16_t> s = {1000, -1000, 32767, -32768};
    ramp.Apply(s.data(), 2, 2);
    EXPECT_EQ(s, (std::vector<int16_t>{1000, -1000, 32767, -32768}));
    ramp.Start(1, 0.5f, 0);
    EXPECT_FLOAT_EQ(ramp.gain, 0.5f);
    ramp.Apply(s.data(), 2, 2);
    // Half of 32767 is 16383.5 and comes out as 16384, so halves are rounded, not cut off.
    EXPECT_EQ(s, (std::vector<int16_t>{500, -500, 16384, -16384}));
}

}  // namespace
