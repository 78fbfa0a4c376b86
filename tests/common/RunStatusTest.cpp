// The run status machine on its own: the rule for changes, the pause that keeps a change asked
// for meanwhile, and the read-only view the rest of the run sees.
#include <gtest/gtest.h>

#include "common/RunStatusMachine.h"

namespace kz {
namespace {

using S = EN_GAME_STATUS;

TEST(RunStatusMachine, OnlyTheEndFollowsAGameOver) {
    struct Case {
        S from, to;
        bool accepted;
    };
    for (const Case& c : {Case{S::INIT, S::BEFORE_RUN, true}, Case{S::RUN, S::STAGE_CHANGE_INIT, true},
                          Case{S::STAGE_CHANGE, S::GAMEOVER, true}, Case{S::GAMEOVER, S::GAME_END, true},
                          Case{S::GAMEOVER, S::RUN, false}, Case{S::GAMEOVER, S::PAUSE, false},
                          Case{S::GAME_END, S::GAMEOVER, false}, Case{S::GAME_END, S::INIT, false}})
        EXPECT_EQ(IsTransitionAccepted(c.from, c.to), c.accepted) << StatusName(c.from) << " -> " << StatusName(c.to);
}

// A wave arms in the frame the player pauses: the change it asks for waits for the resume
// instead of ending the pause (or being lost to it).
TEST(RunStatusMachine, AChangeAskedForWhilePausedWaitsForTheResume) {
    RunStatusMachine m;
    m.Open();
    m.Set(S::RUN_START);
    ASSERT_TRUE(m.Pause());
    EXPECT_TRUE(m.Set(S::RUN));
    EXPECT_EQ(m.Status(), S::PAUSE);
    EXPECT_EQ(RunStatus::Get(), S::PAUSE);
    EXPECT_FALSE(m.Pause());  // already paused
    ASSERT_TRUE(m.Resume());
    EXPECT_EQ(m.Status(), S::RUN);
    EXPECT_FALSE(m.Resume());  // nothing to resume
    EXPECT_EQ(m.Status(), S::RUN);

    // Without a change meanwhile the status from before comes back.
    m.Set(S::RUN_END);
    m.Pause();
    m.Resume();
    EXPECT_EQ(m.Status(), S::RUN_END);
}

TEST(RunStatusMachine, AGameOverEndsAPauseAtOnce) {
    RunStatusMachine m;
    m.Open();
    m.Set(S::RUN);
    m.Pause();
    m.Set(S::GAMEOVER);
    EXPECT_EQ(m.Status(), S::GAMEOVER);
    EXPECT_FALSE(m.Resume());
    EXPECT_FALSE(m.Pause());
    EXPECT_EQ(m.Status(), S::GAMEOVER);
}

TEST(RunStatus, TheViewFollowsTheNewestRunAndEndsWithIt) {
    EXPECT_FALSE(RunStatus::HasRun());
    EXPECT_TRUE(RunStatus::WorldMoves());  // no run: other screens scroll freely
    {
        RunStatusMachine unopened;  // a manager's copy in a parsed template
        EXPECT_FALSE(RunStatus::HasRun());
        RunStatusMachine first;
        first.Open();
        const uint32_t serial = RunStatus::Snapshot().RunSerial;
        first.Set(S::RUN);
        EXPECT_TRUE(RunStatus::Running());
        {
            RunStatusMachine second;
            second.Open();
            EXPECT_NE(RunStatus::Snapshot().RunSerial, serial);
            EXPECT_EQ(RunStatus::Get(), S::INIT);
            first.Set(S::PAUSE);  // the old run no longer speaks for the screen
            EXPECT_EQ(RunStatus::Get(), S::INIT);
            EXPECT_FALSE(RunStatus::WorldMoves());
        }
        EXPECT_FALSE(RunStatus::HasRun());
    }
    EXPECT_FALSE(RunStatus::Over());
}

}  // namespace
}  // namespace kz
