#pragma once
// The clocks of the frame loop: scaled and unscaled frame time, time since start, the fixed step.
#include <cstdint>

namespace eng {

class Time {
public:
    static constexpr float kFixedDeltaTime = 0.02f;
    /// Longest frame that is simulated: a long stall costs at most this much of catch-up.
    static constexpr float kMaximumDeltaTime = 0.3333f;

    /// Game time passes at this rate; 0 freezes every movement and game-time wait.
    float timeScale = 1.0f;

    /// Scaled frame time; inside a fixed step, the fixed step's length.
    float DeltaTime() const { return inFixedStep_ ? kFixedDeltaTime : deltaTime_; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    float FixedDeltaTime() const { return kFixedDeltaTime; }
    /// Scaled seconds since start, at the beginning of this frame.
    double TimeSinceStart() const { return time_; }
    /// Unscaled seconds since start, at the beginning of this frame.
    double UnscaledTime() const { return unscaledTime_; }
    uint64_t FrameCount() const { return frameCount_; }
    uint64_t FixedStepCount() const { return fixedStepCount_; }
    bool InFixedStep() const { return inFixedStep_; }

    /// Starts a frame that took `realSeconds` of wall (or simulated) time.
    void BeginFrame(double realSeconds);
    /// Takes the next fixed step out of the accumulator; false when none is due this frame.
    bool NextFixedStep();
    void EndFixedSteps() { inFixedStep_ = false; }

private:
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    double fixedAccumulator_ = 0;
    uint64_t frameCount_ = 0;
    uint64_t fixedStepCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace eng
