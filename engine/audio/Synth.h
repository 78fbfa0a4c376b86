#pragma once
// The synthesiser: renders SynthParams to PCM. Pure CPU and deterministic (noise comes from a
// generator seeded by the parameters), safe on any thread. A render spreads its layers, voices
// and spans of time over the machine's cores; the samples are the same on one core or many.
#include <cstddef>
#include <vector>

#include "audio/SynthParams.h"

namespace eng {

/// Interleaved float samples, -1..1.
struct PcmBuffer {
    std::vector<float> samples;
    int channels = 1;
    int sampleRate = 44100;
    /// Rendered as a loop: the last sample runs on into the first.
    bool loop = false;

    size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
    double Seconds() const { return static_cast<double>(Frames()) / sampleRate; }
};

class Synth {
public:
    static constexpr int kSampleRate = 44100;
    /// The longest sound content may ask for.
    static constexpr double kMaxSeconds = 600;
    /// Attack and release never go below these, so no note starts or stops with a click.
    static constexpr double kMinAttack = 0.002;
    static constexpr double kMinRelease = 0.005;

    static PcmBuffer Render(const SynthParams& p);
    /// The length Render gives, in seconds.
    static double LengthSeconds(const SynthParams& p);
    /// Where a tick of a piece's note sequences falls, in sample frames.
    static size_t FrameOfTick(int64_t tick, double tempo);
};

}  // namespace eng
