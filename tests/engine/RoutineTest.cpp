#include <gtest/gtest.h>

#include "engine/time/FramePool.h"
#include "tests/engine/TestWorld.h"

namespace {

struct Runner : eng::Component {
    std::vector<std::string> log;
    uint64_t Frame() { return GetWorld().GetTime().FrameCount(); }
    void Mark(const std::string& s) { log.push_back(s + "@" + std::to_string(Frame())); }

    eng::Routine Seconds(float s) {
        Mark("begin");
        co_await eng::WaitSeconds(s);
        Mark("game");
    }
    eng::Routine Realtime(float s) {
        co_await eng::WaitRealtime(s);
        Mark("real");
    }
    eng::Routine Frames() {
        co_await eng::NextFrame();
        Mark("next");
        co_await eng::WaitFixedStep();
        Mark("fixed");
        co_await eng::WaitEndOfFrame();
        Mark("end");
    }
    bool go = false;
    eng::Routine Until() {
        co_await eng::WaitUntil([this] { return go; });
        Mark("until");
    }
    eng::Routine Child() {
        co_await eng::NextFrame();
        Mark("child");
    }
    eng::Routine Parent() {
        co_await Child();
        Mark("parent");
    }
    eng::Routine Forever() {
        for (;;) {
            co_await eng::NextFrame();
            Mark("tick");
        }
    }
};

class Routines : public ::testing::Test {
protected:
    std::unique_ptr<eng::World> world = test::MakeWorld();
    eng::Node& node = world->CreateNode("n");
    Runner& r = node.AddComponent<Runner>();
};

TEST_F(Routines, GameTimeWaitsFreezeAtTimeScaleZeroButRealtimeWaitsRun) {
    world->Frame(1.0 / 60);  // frame 1
    r.StartRoutine(r.Seconds(0.5f));
    r.StartRoutine(r.Realtime(0.5f));
    world->GetTime().timeScale = 0;
    test::Frames(*world, 60);
    EXPECT_EQ(r.log, (std::vector<std::string>{"begin@1", "real@31"}));
    world->GetTime().timeScale = 1;
    test::Frames(*world, 30);
    EXPECT_EQ(r.log.back(), "game@91");
}

TEST_F(Routines, WaitsResumeAtTheirPhases) {
    world->Frame(0.01);  // frame 1, no fixed step
    r.StartRoutine(r.Frames());
    world->Frame(0.01);  // frame 2: a fixed step runs first, then the routine resumes after Update
    world->Frame(0.01);  // frame 3: no fixed step is due
    EXPECT_EQ(r.log, (std::vector<std::string>{"next@2"}));
    world->Frame(0.01);  // frame 4: the next fixed step, then the end of the same frame
    EXPECT_EQ(r.log, (std::vector<std::string>{"next@2", "fixed@4", "end@4"}));
}

TEST_F(Routines, WaitUntilAndSubRoutines) {
    r.StartRoutine(r.Until());
    r.StartRoutine(r.Parent());
    world->Frame(0.01);
    EXPECT_EQ(r.log, (std::vector<std::string>{"child@1", "parent@1"}));
    r.go = true;
    world->Frame(0.01);
    EXPECT_EQ(r.log.back(), "until@2");
    EXPECT_EQ(world->Routines().ActiveCount(), 0u);
}

TEST_F(Routines, StopWithTheirNodeByHandleAndNeverStartOnInactiveNodes) {
    auto h = r.StartRoutine(r.Forever());
    world->Frame(0.01);
    ASSERT_EQ(r.log.size(), 1u);
    node.SetActive(false);
    EXPECT_FALSE(world->Routines().IsRunning(h));
    test::Frames(*world, 3);
    EXPECT_EQ(r.log.size(), 1u);
    EXPECT_TRUE(r.StartRoutine(r.Forever()).IsNone());

    node.SetActive(true);
    auto h2 = r.StartRoutine(r.Forever());
    world->Frame(0.01);
    r.StopRoutine(h2);
    world->Frame(0.01);
    EXPECT_EQ(r.log.size(), 2u);

    r.StartRoutine(r.Forever());
    world->Destroy(node);
    world->Frame(0.01);
    EXPECT_EQ(world->Routines().ActiveCount(), 0u);
}

TEST_F(Routines, RoutineMayDeactivateItsOwnNode) {
    struct SelfStopper : eng::Component {
        int after = 0;
        eng::Routine Go() {
            co_await eng::NextFrame();
            GetNode().SetActive(false);
            ++after;  // the routine finishes this step; it is stopped at its next wait
            co_await eng::NextFrame();
            ++after;
        }
    };
    auto& s = world->CreateNode("s").AddComponent<SelfStopper>();
    s.StartRoutine(s.Go());
    test::Frames(*world, 3);
    EXPECT_EQ(s.after, 1);
    EXPECT_EQ(world->Routines().ActiveCount(), 0u);
}

TEST_F(Routines, FramesAreRecycledAndCollectGarbageReleasesAllButAStandingFew) {
    // The frame pool serves the whole process: everything is measured against what the suites
    // that ran before left parked.
    constexpr size_t kRoutines = 50, kStanding = eng::FramePool::kStandingFrames;
    world->CollectGarbage();
    const size_t before = eng::FramePool::ParkedBytes();
    for (size_t i = 0; i < kRoutines; ++i) r.StartRoutine(r.Child());
    world->Frame(0.01);
    const size_t parked = eng::FramePool::ParkedBytes();
    ASSERT_GT(parked, before);
    world->CollectGarbage();
    const size_t after = eng::FramePool::ParkedBytes();
    // 50 frames of one size were parked; all but the standing few of that size went back.
    const size_t released = parked - after;
    ASSERT_EQ(released % (kRoutines - kStanding), 0u) << released;
    const size_t frame = released / (kRoutines - kStanding);
    ASSERT_GT(frame, 0u);
    EXPECT_LE(after, before + kStanding * frame);
    EXPECT_GE(after, kStanding * frame);
    // The next routine takes one of the standing few: nothing new is parked or allocated.
    r.StartRoutine(r.Child());
    EXPECT_EQ(eng::FramePool::ParkedBytes(), after - frame);
}

}  // namespace
