#include "time/Time.h"

#include <algorithm>

namespace eng {

void Time::BeginFrame(double realSeconds) {
    ++frameCount_;
    const double real = std::max(0.0, realSeconds);
    const double capped = std::min(real, static_cast<double>(kMaximumDeltaTime));
    const double scale = std::max(0.0f, timeScale);
    unscaledDeltaTime_ = static_cast<float>(capped);
    deltaTime_ = static_cast<float>(capped * scale);
    unscaledTime_ += capped;
    time_ += capped * scale;
    fixedAccumulator_ += capped * scale;
}

bool Time::NextFixedStep() {
    // A small tolerance keeps 0.02 s frames at exactly one step despite rounding of the sum.
    if (fixedAccumulator_ + 1e-9 < kFixedDeltaTime) {
        inFixedStep_ = false;
        return false;
    }
    fixedAccumulator_ -= kFixedDeltaTime;
    ++fixedStepCount_;
    inFixedStep_ = true;
    return true;
}

}  // namespace eng
