#pragma once
// Waiting for another thread (a loading thread, the audio device's) without a time budget: the
// condition is polled until it holds, with a bound so generous that only a hang reaches it, so
// a loaded machine or a sanitizer build is slow but never fails.
#include <chrono>
#include <thread>

namespace test {

/// Polls `done` (and runs `step` between polls, e.g. a frame) until it holds; false only after
/// `boundSeconds` of wall time, which no working run comes near.
template <class Done, class Step>
bool WaitFor(Done done, Step step, double boundSeconds = 120) {
    const auto bound = std::chrono::steady_clock::now() + std::chrono::duration<double>(boundSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > bound) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        step();
    }
    return true;
}

template <class Done>
bool WaitFor(Done done, double boundSeconds = 120) {
    return WaitFor(done, [] {}, boundSeconds);
}

}  // namespace test
