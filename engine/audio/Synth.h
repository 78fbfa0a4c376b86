#pragma once
// The synthesiser: renders SynthParams to PCM. Pure CPU and deterministic (noise comes from a
// generator seeded by the parameters), safe on any thread. A render spreads its layers, voices
// and spans of time over the machine's cores; the samples are the same on one core or many.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "SynthParams.h"

namespace eng {

/// Interleaved samples: floats, -1..1, or (music, at half the memory) 16-bit integers as a 16-bit
/// sound device plays them. One of the two stores is empty.
struct PcmBuffer {
    std::vector<float> samples;
    std::vector<int16_t> samples16;
    int channels = 1;
    int sampleRate = 44100;
    /// Rendered as a loop: the last sample runs on into the first.
    bool loop = false;

    bool Is16Bit() const { return !samples16.empty(); }
    size_t SampleCount() const { return Is16Bit() ? samples16.size() : samples.size(); }
    /// Sample i of either store, -1..1.
    float Sample(size_t i) const { return Is16Bit() ? static_cast<float>(samples16[i]) / 32767.0f : samples[i]; }
    size_t Frames() const { return channels > 0 ? SampleCount() / static_cast<size_t>(channels) : 0; }
    double Seconds() const { return static_cast<double>(Frames()) / sampleRate; }
};

class Synth {
public:
    /// Raise whenever a change makes Render give other samples for the same parameters: sounds
    /// cached on disk are keyed by it.
    static constexpr int kVersion = 2;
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
