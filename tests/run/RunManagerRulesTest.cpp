// The run manager's rules that need no screen around it: the status gate, points, hearts, luck,
// the area-gauge marker and the number normalisation.
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/ui/Label.h"
#include "common/BigNum.h"
#include "run/RunGameManagerScript.h"
#include "tests/kit/BareRun.h"
#include "world/StageControllerScript.h"

namespace {

using kz::EN_AREA_GAGE_KIND;
using kz::EN_GAME_STATUS;
using kz::RunGameManagerScript;

// A started run manager with its own marker and score label, so that the tests can read what it
// writes to them. HpNum, the maximum of hearts, is 3 unless a test changes it.
class RunRules : public test::BareRun {
protected:
    void SetUp() override {
        OpenRun({.mode = Mode::WithManager});
        StartManager();
        eng::Node& gauge = world->CreateNode("Marker");
        run->AreaGagePlayerObj = gauge;
        label = &world->CreateNode("Score").AddComponent<eng::Label>();
        run->ScoreLabel = label;
        run->PlayerData.HpNum = 3;
        // Capturing comes last, after the manager's start, since the points test looks at the
        // newest line only.
        CaptureLog();
    }
    static std::vector<std::string>& Logged() { return LogLines(); }

    eng::Label* label = nullptr;
};

// The loop walks through a whole stage change and back to RUN, each step being accepted. From
// GAMEOVER only GAME_END is taken, and GAME_END does not go back to GAMEOVER.
TEST_F(RunRules, StatusChangesStopAtGameOverExceptForTheEnd) {
    for (auto st : {EN_GAME_STATUS::BEFORE_RUN, EN_GAME_STATUS::GROUND_OK, EN_GAME_STATUS::RUN_START, EN_GAME_STATUS::RUN,
                    EN_GAME_STATUS::RUN_END, EN_GAME_STATUS::STAGE_CHANGE_INIT, EN_GAME_STATUS::STAGE_CHANGE,
                    EN_GAME_STATUS::RUN_START, EN_GAME_STATUS::RUN}) {
        run->SetStatus(st);
        EXPECT_EQ(run->Status(), st);
    }
    run->SetStatus(EN_GAME_STATUS::GAMEOVER);
    // Late callbacks (a wave ending, a stage fade finishing) cannot revive a finished run.
    for (auto late : {EN_GAME_STATUS::RUN, EN_GAME_STATUS::RUN_START, EN_GAME_STATUS::STAGE_CHANGE, EN_GAME_STATUS::PAUSE,
                      EN_GAME_STATUS::INIT})
        run->SetStatus(late);
    EXPECT_EQ(run->Status(), EN_GAME_STATUS::GAMEOVER);
    run->SetStatus(EN_GAME_STATUS::GAME_END);
    EXPECT_EQ(run->Status(), EN_GAME_STATUS::GAME_END);
    run->SetStatus(EN_GAME_STATUS::GAMEOVER);
    EXPECT_EQ(run->Status(), EN_GAME_STATUS::GAME_END);
}

// The background moves from RUN_START through the stage change, and stands still before the run,
// in a pause and after the end. A pause is not an end, so both answers are false there.
TEST_F(RunRules, WhatEachStatusAllows) {
    struct Case {
        EN_GAME_STATUS st;
        bool world_moves, over;
    };
    const Case cases[] = {
        {EN_GAME_STATUS::INIT, false, false},         {EN_GAME_STATUS::BEFORE_RUN, false, false},
        {EN_GAME_STATUS::GROUND_OK, false, false},    {EN_GAME_STATUS::RUN_START, true, false},
        {EN_GAME_STATUS::RUN, true, false},           {EN_GAME_STATUS::RUN_END, true, false},
        {EN_GAME_STATUS::STAGE_CHANGE_INIT, true, false}, {EN_GAME_STATUS::STAGE_CHANGE, true, false},
        {EN_GAME_STATUS::PAUSE, false, false},        {EN_GAME_STATUS::GAMEOVER, false, true},
    };
    for (const Case& c : cases) {
        Status(c.st);
        EXPECT_EQ(run->CheckHaikeiMove(), c.world_moves) << static_cast<int>(c.st);
        EXPECT_EQ(run->GameStatus_GameOver(), c.over) << static_cast<int>(c.st);
    }
}

TEST_F(RunRules, PointsAreShownGroupedAndCappedWithTheirMessage) {
    run->SetPoints(0);
    EXPECT_EQ(label->text, "0");
    run->AddPoints(1234567);
    EXPECT_EQ(run->NowPoints(), 1234567u);
    EXPECT_EQ(label->text, "1,234,567");
    // kPointCap is 5 below the largest uint64_t, so cap - 3 + 10 does not fit: a plain sum would
    // wrap round to 1. The expected result is the cap itself, so a check made only on the finished
    // sum would miss this case.
    run->SetPoints(RunGameManagerScript::kPointCap - 3);
    run->AddPoints(10);
    EXPECT_EQ(run->NowPoints(), RunGameManagerScript::kPointCap);
    EXPECT_EQ(label->text, "18,446,744,073,709,551,610");
    ASSERT_FALSE(Logged().empty());
    EXPECT_NE(Logged().back().find("ポイントが最大値を超えたよ"), std::string::npos);
}

// A tenth of the points per second, ten times a second, only while running.
TEST_F(RunRules, PointsAreGrantedTenTimesASecondWhileRunning) {
    run->SetPoints(0);
    run->PointsPerSecond = 1230;
    Status(EN_GAME_STATUS::RUN_START);
    run->AutoIncrementScore(1);
    // Each grant is 1230 / 10 = 123 points. The 3 frames beyond one second put the end of the wait
    // between two grants, so rounding in the frame times cannot add or lose one.
    Frames(63);  // 1.05 s: ten grants
    EXPECT_EQ(run->NowPoints(), 1230u);
    struct Case {
        EN_GAME_STATUS st;
        bool grants;
    };
    // The first two rows follow straight on from the 1.05 s above, so each window of 30 frames
    // starts and ends midway between grants and holds five of them: 5 x 123 = 615. RUN_END still
    // grants; the stage change and the pause do not.
    for (const Case& c : {Case{EN_GAME_STATUS::RUN, true}, Case{EN_GAME_STATUS::RUN_END, true},
                          Case{EN_GAME_STATUS::STAGE_CHANGE_INIT, false}, Case{EN_GAME_STATUS::STAGE_CHANGE, false},
                          Case{EN_GAME_STATUS::PAUSE, false}}) {
        SCOPED_TRACE(static_cast<int>(c.st));
        Status(c.st);
        const uint64_t before = run->NowPoints();
        Frames(30);  // 0.5 s: five grants
        EXPECT_EQ(run->NowPoints() - before, c.grants ? 615u : 0u);
    }
    Status(EN_GAME_STATUS::RUN);
    run->AutoIncrementScore(0);  // stopped
    const uint64_t stopped = run->NowPoints();
    Frames(30);
    EXPECT_EQ(run->NowPoints(), stopped);
}

// ChNowPoints is kept in step with the points. With one bit flipped the two no longer match, and
// AddPoints starts again from 0: the result is 10, not 510.
TEST_F(RunRules, PointsEditedInMemoryDoNotCount) {
    run->SetPoints(500);
    run->ChNowPoints ^= 1;  // the guard no longer vouches for the points
    run->AddPoints(10);
    EXPECT_EQ(run->NowPoints(), 10u);
}

TEST_F(RunRules, AChallengeEarnsNothingAndShowsZero) {
    run->ChallengeNo = 3;
    run->AddPoints(999);
    EXPECT_EQ(run->NowPoints(), 0u);
    EXPECT_EQ(label->text, "0");
}

// At 3 of 3 hearts a gain is lost, then 3 - 1 - 1 + 1 leaves 2, the heart item giving one back.
// There is no clamp at 0, so code that asks whether any hearts are left must expect negative
// values.
TEST_F(RunRules, HeartsNeverRiseAboveTheMaximumAndHaveNoFloor) {
    run->SetHp(3);
    run->ChangeHp(1);
    EXPECT_EQ(run->CurrentHp(), 3);
    run->ChangeHp(-1);
    run->ChangeHp(-1);
    run->GetHeartItem();
    EXPECT_EQ(run->CurrentHp(), 2);
    // The last heart lost: 1 - 10 - 1.
    run->SetHp(1);
    run->ChangeHp(-10);
    run->ChangeHp(-1);
    EXPECT_EQ(run->CurrentHp(), -10);
}

// There are five icons for a maximum of three. The frames shown follow HpNum, the lit hearts
// follow the current count: three frames with two lit after one loss. The lit state is checked
// only where the frame is shown.
TEST_F(RunRules, HeartIconsFollowTheMaximumAndWhatIsLeft) {
    std::vector<eng::Node*> frames, on;
    for (int i = 0; i < 5; ++i) {
        frames.push_back(&world->CreateNode("Frame"));
        on.push_back(&world->CreateNode("On"));
        run->HpViewObjs.emplace_back(frames.back());
        run->HpOnObjs.emplace_back(on.back());
    }
    run->SetHpDraw();
    run->SetHp(3);
    run->ChangeHp(-1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(frames[i]->ActiveSelf(), i < 3) << i;
        if (i < 3) {
            EXPECT_EQ(on[i]->ActiveSelf(), i < 2) << i;
        }
    }
}

// The result depends on her luck level less the wave's. Two levels ahead give 1.2, but nine give
// only 1.5, not 1.9. Being behind costs more than being ahead gains: two levels behind give 0.7,
// and ten give 0, never a negative chance.
TEST_F(RunRules, LuckMultipliesTheItemChance) {
    struct Case {
        int luck, wave;
        float kaku;
    };
    for (const Case& c : {Case{3, 1, 1.2f}, Case{1, 1, 1.0f}, Case{9, 0, 1.5f}, Case{0, 2, 0.7f}, Case{0, 10, 0.0f}}) {
        run->PlayerData.LuckLv = c.luck;
        run->WaveLuckLvNo = c.wave;
        EXPECT_FLOAT_EQ(run->GetItemKaku(), c.kaku) << c.luck << " vs " << c.wave;
    }
}

// The two percentages noted below both fit 25 % plus 5 % for each level of luck above the wave's:
// 25 + 2 x 5 = 35, and 25 - 10 x 5 = -25, which must act as no chance at all. A maximum of one
// heart rules the item out even at luck 20.
TEST_F(RunRules, TheHeartItemAtAStageStart) {
    eng::Node& heart = world->CreateNode("Heart");
    run->HeartObj = heart;
    // Never with one heart at most, never with no chance.
    run->PlayerData.HpNum = 1;
    run->PlayerData.LuckLv = 20;
    for (int i = 0; i < 50; ++i) {
        run->ViewHeartObj();
        EXPECT_FALSE(heart.ActiveSelf());
    }
    run->PlayerData.HpNum = 3;
    run->PlayerData.LuckLv = 0;
    run->WaveLuckLvNo = 10;  // -25 %
    int shown = 0;
    for (int i = 0; i < 50; ++i) {
        run->ViewHeartObj();
        shown += heart.ActiveSelf();
    }
    EXPECT_EQ(shown, 0);
    // Luck 3 against 1: 35 % of stage starts.
    run->PlayerData.LuckLv = 3;
    run->WaveLuckLvNo = 1;
    shown = 0;
    // Over 2000 draws at 35 % the share has a standard deviation of about 0.011, so the tolerance
    // of 0.04 is nearly four of them.
    for (int i = 0; i < 2000; ++i) {
        run->ViewHeartObj();
        shown += heart.ActiveSelf();
    }
    EXPECT_NEAR(shown / 2000.0, 0.35, 0.04);
    // 0 is already a challenge; -1 stands for none.
    run->ChallengeNo = 0;  // always in a challenge
    run->ViewHeartObj();
    EXPECT_TRUE(heart.ActiveSelf());
}

// AreaGageCt counts down from BaseAreaGage, and each moving section of the gauge is 75 wide. With
// 3 of 8 left in STAGE1_1 the marker is at -228 + 75 x 5 / 8 = -181.125. At a boss it waits at the
// end of the section before, whatever the count: 72 with 5 left.
TEST_F(RunRules, AreaGaugeMarkerPositions) {
    struct Case {
        EN_AREA_GAGE_KIND kind;
        float ct, x;
    };
    run->BaseAreaGage = 8;
    const Case cases[] = {
        {EN_AREA_GAGE_KIND::INIT, 3, -228},         {EN_AREA_GAGE_KIND::STAGE1_1, 8, -228},
        {EN_AREA_GAGE_KIND::STAGE1_1, 3, -181.125f}, {EN_AREA_GAGE_KIND::STAGE1_TYUUBOSS, 0, -153},
        {EN_AREA_GAGE_KIND::STAGE2_1, 8, -78},       {EN_AREA_GAGE_KIND::STAGE2_1, 0, -3},
        {EN_AREA_GAGE_KIND::STAGE2_BOSS, 5, 72},     {EN_AREA_GAGE_KIND::STAGE3_2, 4, 184.5f},
        {EN_AREA_GAGE_KIND::STAGE3_BOSS, 0, 222},
    };
    for (const Case& c : cases) {
        run->AreaGageKind = c.kind;
        run->AreaGageCt = c.ct;
        run->SetAreaGagePlayer();
        EXPECT_FLOAT_EQ(run->AreaGagePlayerObj->LocalPosition().x, c.x) << static_cast<int>(c.kind);
    }
    // Once the run is over the marker stays.
    run->SetStatus(EN_GAME_STATUS::GAMEOVER);
    // INIT would send the marker back to -228. The 222 expected below is where the last row of the
    // table left it, so that row has to stay last.
    run->AreaGageKind = EN_AREA_GAGE_KIND::INIT;
    run->SetAreaGagePlayer();
    EXPECT_FLOAT_EQ(run->AreaGagePlayerObj->LocalPosition().x, 222);
}

// The mantissa is brought to at least 1 and below 10, with the exponent making up for it: 0.5 with
// exponent 2 becomes 5 with 1, and exactly 10 is moved on too. The exponent does not go below 0,
// so 0.5 with exponent 0 stays as it is.
TEST_F(RunRules, SeikikaNormalisesMantissaAndExponent) {
    struct Case {
        double num;
        int kei;
        double num2;
        int kei2;
    };
    for (const Case& c : {Case{12345, 0, 1.2345, 4}, Case{0.5, 2, 5, 1}, Case{0.5, 0, 0.5, 0}, Case{3, 7, 3, 7}, Case{10, 1, 1, 2}}) {
        double n = c.num;
        int k = c.kei;
        kz::Seikika(n, k);
        EXPECT_NEAR(n, c.num2, 1e-9) << c.num;
        EXPECT_EQ(k, c.kei2) << c.num;
    }
}

// Stages count from 0 while the saved progress is a number of stages, so a progress of 1 means
// that stage 0 is cleared. In these rows a new wave takes 8 s, a cleared wave or the newest
// cleared stage 3 s, and older stages 2 s for the first wave and 0.3 s for the second. RunUpTime
// is static and gets all it needs as arguments, so no world is built.
TEST(RunUpTime, FromTheSavedProgress) {
    using kz::StageControllerScript;
    struct Case {
        bool challenge;
        int clear, waveClear, stage, wave;
        float t;
    };
    const Case cases[] = {
        {false, 0, 0, 0, 0, 8},    // first play of stage 0
        {false, 0, 1, 0, 0, 3},    // replaying a wave already cleared
        {false, 0, 1, 0, 1, 8},    // the second wave is still new
        {false, 1, 2, 0, 1, 3},    // the stage itself is cleared
        {false, 5, 2, 2, 0, 2},    // cleared long ago
        {false, 5, 2, 2, 1, 0.3f},
        {false, 96, 2, 93, 0, 2},  // everything cleared: the last area again
        {false, 96, 2, 94, 1, 0.3f},
        {false, 96, 2, 95, 0, 3},
        {false, 96, 2, 95, 1, 3},
        {true, 0, 0, 48, 0, 2},    // a challenge
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(StageControllerScript::RunUpTime(c.challenge, c.clear, c.waveClear, c.stage, c.wave), c.t)
            << c.clear << "/" << c.stage << "/" << c.wave;
}

}  // namespace
