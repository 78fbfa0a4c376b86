/*
 * Moves a gain towards its target by a fixed amount per frame and scales interleaved samples by
 * it; the gain is kept between Apply calls, so a glide set up by Start can span several blocks.
 */
#include "GainRamp.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace eng {

void GainRamp::Start(float from, float to, double frames) {
    target = to;
    if (frames < 1) {
        gain = to;
        step = 0;
        return;
    }
    gain = from;
    step = static_cast<float>(std::abs(to - from) / frames);
}

template <class T>
void GainRamp::ApplyTo(T* samples, size_t frames, int channels) {
    if (gain == 1 && target == 1) return;
    const auto ch = static_cast<size_t>(std::max(channels, 1));
    for (size_t f = 0; f < frames; ++f) {
        // The gain moves before the frame is scaled: from 0 to 1 over 4 frames, the first plays at
        // 0.25 and the fourth at 1.
        if (gain < target) gain = std::min(target, gain + step);
        else if (gain > target) gain = std::max(target, gain - step);
        for (size_t c = 0; c < ch; ++c) {
            T& s = samples[f * ch + c];
            if constexpr (std::is_floating_point_v<T>) s *= gain;
            else s = static_cast<T>(std::lround(static_cast<float>(s) * gain));
        }
    }
}

void GainRamp::Apply(float* samples, size_t frames, int channels) { ApplyTo(samples, frames, channels); }
void GainRamp::Apply(int16_t* samples, size_t frames, int channels) { ApplyTo(samples, frames, channels); }

}  // namespace eng
