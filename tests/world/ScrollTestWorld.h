#pragma once
// The scrolling components on a bare run screen: a run status, the run's pools and a scroll-speed
// manager at a constant speed, over the test fixtures' content.
#include "common/EN_GAME_STATUS.h"
#include "tests/engine/TestWorld.h"
#include "tests/kit/BareRun.h"

namespace scroll_test {

class RunWorld : public test::BareRun {
protected:
    static constexpr double kFrame = 0.05;
    static constexpr float kScrollSpeed = 20;  // a Speed-10 object moves one unit a frame

    void SetUp() override {
        OpenRun({.contentRoot = test::FixtureContent()});
        ConstantSpeed(kScrollSpeed);
        Status(kz::EN_GAME_STATUS::RUN);
    }
    void Frames(int n) { test::Frames(*world, n, kFrame); }
    static bool Logged(std::string_view line) { return BareRun::Logged(line) > 0; }
    /// The run screen goes away (its run manager with it).
    void LoseRunManager() { EndRun(); }
};

}  // namespace scroll_test
