#pragma once
// A gain that glides, sample by sample, towards a target: a sound that starts mid-waveform fades
// in and one stopped mid-waveform fades out, instead of stepping (a click). Applied to a mixer
// channel's samples on the audio thread; plain data, so it is tested without a device.
#include <cstddef>
#include <cstdint>

namespace eng {

struct GainRamp {
    float gain = 1;
    float target = 1;
    float step = 0;  // gain change per sample frame, > 0 while gliding

    /// Glides from `from` to `to` over `frames` sample frames (at once when frames is 0).
    void Start(float from, float to, double frames);
    bool Gliding() const { return gain != target; }
    /// Silent from here on (faded out): the channel may be halted without a click.
    bool Silent() const { return gain == 0 && target == 0; }

    /// Scales `frames` frames of interleaved samples, moving the gain on each frame.
    void Apply(float* samples, size_t frames, int channels);
    void Apply(int16_t* samples, size_t frames, int channels);

private:
    template <class T>
    void ApplyTo(T* samples, size_t frames, int channels);
};

}  // namespace eng
