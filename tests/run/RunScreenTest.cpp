// Whole runs on the run screen, headless, frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/EN_LV_KIND.h"
#include "engine/core/Node.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "engine/platform/Trace.h"
#include "run/LevelManager.h"
#include "screens/FadeCanvasScript.h"
#include "tests/run/RunScreenKit.h"
#include "world/StageControllerScript.h"

namespace {

using kz::EN_AREA_GAGE_KIND;
using kz::EN_GAME_STATUS;
using kz::PlayerDataManagerScript;

std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
}

class RunScreenTest : public kz::test::RunScreen {
protected:
    void SetUp() override {
        RunScreen::SetUp();
        Lines().clear();
        eng::Trace::SetSink([](std::string_view line) { Lines().emplace_back(line); });
        eng::Trace::SetEnabled(true);
        eng::Log::SetSink([](std::string_view line) { Lines().emplace_back("log " + std::string(line)); });
        eng::Log::SetEnabled(true);
    }
    void TearDown() override {
        eng::Trace::SetEnabled(false);
        eng::Trace::SetSink(nullptr);
        eng::Log::SetEnabled(false);
        eng::Log::SetSink(nullptr);
        RunScreen::TearDown();
    }
    static bool Logged(const std::string& part) {
        for (const auto& l : Lines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // Statuses in the order the trace reported them.
    static std::vector<std::string> StatusTrail() {
        std::vector<std::string> out;
        for (const auto& l : Lines())
            if (auto p = l.find(" status from="); p != std::string::npos) out.push_back(l.substr(l.find(" to=") + 4));
        return out;
    }
    // Running, with the opening fade gone (it takes the touches while it is up).
    void RunningWithPlayer() {
        ASSERT_TRUE(UntilStatus(EN_GAME_STATUS::RUN, 300));
        ASSERT_NE(Player(), nullptr);
        ASSERT_TRUE(FramesUntil([&] { return !Run()->FadeSc->GetNode().ActiveSelf(); }, 120));
        ASSERT_TRUE(UntilStatus(EN_GAME_STATUS::RUN, 10));  // past the first run's story pause
    }
};

TEST_F(RunScreenTest, AFreshRunGoesFromInitToRunOnAreaOne) {
    StartRun();
    RunningWithPlayer();
    EXPECT_EQ(Run()->StageNo, 0);
    EXPECT_EQ(Run()->AreaObjct.path, "AreaData/Area1Obj");
    EXPECT_TRUE(Logged("area path=AreaData/Area1Obj stage=0"));
    // It starts in INIT, so the first change is to BEFORE_RUN.
    const std::vector<std::string> expected = {"BEFORE_RUN", "GROUND_OK", "RUN_START", "RUN"};
    auto trail = StatusTrail();
    ASSERT_GE(trail.size(), expected.size());
    trail.resize(expected.size());
    EXPECT_EQ(trail, expected);
    // The first wave of a new stage runs 8 s before its mid-boss.
    EXPECT_TRUE(Logged("wave stage=0 wave=0 runup=8"));
    EXPECT_EQ(Run()->AreaGageKind, EN_AREA_GAGE_KIND::STAGE1_1);
    EXPECT_EQ(Run()->CurrentHp(), Run()->PlayerData.HpNum);
    EXPECT_FLOAT_EQ(Run()->AtkGage, Run()->PlayerData.MaxAtkGage);
}

TEST_F(RunScreenTest, TheAreaComesFromTheSavedProgressOrTheChallenge) {
    struct Case {
        int clear, challenge;
        const char* path;
        int stage;
    };
    for (const Case& c : {Case{7, -1, "AreaData/Area3Obj", 6}, Case{120, -1, "AreaData/Area32Obj", 93},
                          Case{0, 0, "AreaData/Area17Obj", 48}, Case{0, 15, "AreaData/Area32Obj", 93}}) {
        SCOPED_TRACE(c.path);
        StartRun([&](PlayerDataManagerScript& p) {
            p.GameData.StageClearNo = c.clear;
            p.ChallengeNo = c.challenge;
            p.ChallengeLv = c.challenge >= 0 ? 0 : -1;
        });
        EXPECT_EQ(Run()->AreaObjct.path, c.path);
        EXPECT_EQ(Run()->StageNo, c.stage);
        EXPECT_EQ(Run()->AreaNaiStageNo, 0);
    }
}

// The area is named as the run screen begins to load and parsed (its art rasterised) with it, on
// the loading thread: activation only builds it.
TEST_F(RunScreenTest, TheAreaLoadsWithTheScreenNotWhenTheManagerWakes) {
    Host().Start("TitleScene");
    Frames(2);
    ASSERT_NE(PlayerDataManagerScript::Instance(), nullptr);
    PlayerDataManagerScript::Instance()->GameData.StageClearNo = 7;
    auto load = World().Scenes().LoadSceneAsync("MainScene");
    load->SetAllowSceneActivation(false);
    Frames(1);  // simulated frames: the load is done
    EXPECT_TRUE(World().GetResources().IsCached<eng::Template>("AreaData/Area3Obj"));
    EXPECT_EQ(Run(), nullptr);
    load->SetAllowSceneActivation(true);
    Frames(1);
    ASSERT_NE(Run(), nullptr);
    EXPECT_EQ(Run()->AreaObjct.path, "AreaData/Area3Obj");
}

TEST_F(RunScreenTest, TouchesReachTheGirlOnlyWhileRunning) {
    StartRun();
    RunningWithPlayer();
    kz::Jumper* girl = Player();
    FramesUntil([&] { return girl->Grounded(); }, 120);
    const float groundY = girl->GetNode().Position().y;
    TouchDown();
    Frames(20);
    EXPECT_GT(girl->GetNode().Position().y, groundY + 1.5f);  // held: a full jump
    TouchUp();
    FramesUntil([&] { return girl->Grounded(); }, 120);

    // Paused: the world stands still and touches go to the pause dialog, not to her.
    Run()->PauseButtonOn();
    EXPECT_EQ(Run()->Status(), EN_GAME_STATUS::PAUSE);
    EXPECT_FLOAT_EQ(World().GetTime().timeScale, 0);
    const float y = girl->GetNode().Position().y;
    Run()->TouchDown();
    Frames(10);
    EXPECT_FLOAT_EQ(girl->GetNode().Position().y, y);
    // A tap on the dialog resumes the run where it was.
    TouchDown();
    Frames(1);
    TouchUp();
    Frames(2);
    EXPECT_EQ(Run()->Status(), EN_GAME_STATUS::RUN);
    EXPECT_FLOAT_EQ(World().GetTime().timeScale, 1);
    EXPECT_EQ(World().Find("PauseDialog"), nullptr);
}

TEST_F(RunScreenTest, LosingWindowFocusPausesWithTheDialog) {
    StartRun();
    RunningWithPlayer();
    Host().Input().InjectFocusLost();
    Frames(2);
    EXPECT_EQ(Run()->Status(), EN_GAME_STATUS::PAUSE);
    EXPECT_NE(World().Find("PauseDialog"), nullptr);
    Host().Input().InjectFocusGained();
    Frames(5);
    EXPECT_EQ(Run()->Status(), EN_GAME_STATUS::PAUSE);  // it stays paused until the dialog is tapped
}

// The first run's story is due, but its dialog cannot open: the run must not wait for it.
TEST_F(RunScreenTest, AStoryThatCannotOpenLeavesTheRunRunning) {
    StartRun([](PlayerDataManagerScript& p) { p.GameData.TutorialSt = 0; });  // the first run's story comes after the opening fade
    ASSERT_EQ(PlayerDataManagerScript::Instance()->GameData.TutorialSt, 0);
    Run()->PreStoryObj = {};
    ASSERT_TRUE(UntilStatus(EN_GAME_STATUS::RUN, 300));
    ASSERT_TRUE(FramesUntil([&] { return !Run()->FadeSc->GetNode().ActiveSelf(); }, 120));
    Frames(30);
    EXPECT_EQ(Run()->Status(), EN_GAME_STATUS::RUN);
    EXPECT_FLOAT_EQ(World().GetTime().timeScale, 1);
    EXPECT_TRUE(Logged("story dialog template missing"));
    // The back key still pauses the run, as it does in any run.
    Host().Input().InjectBack();
    Frames(2);
    EXPECT_EQ(Run()->Status(), EN_GAME_STATUS::PAUSE);
}

void ThreeHearts(PlayerDataManagerScript& p) { (*p.GameData.LvData)[static_cast<size_t>(kz::EN_LV_KIND::HP)] = 2; }

TEST_F(RunScreenTest, AFallCostsAHeartAndSheDropsBackInSlowly) {
    StartRun(ThreeHearts);
    RunningWithPlayer();
    kz::Jumper* girl = Player();
    const int hearts = Run()->CurrentHp();
    ASSERT_EQ(hearts, 3);
    girl->GetNode().SetPosition({-7, -12, 0});  // out of the death area: she fell into a pit
    Frames(2);
    EXPECT_EQ(Run()->CurrentHp(), hearts - 1);
    EXPECT_TRUE(girl->Muteki_Flg);
    EXPECT_GT(girl->GetNode().Position().y, 3.5f);
    const float y0 = girl->GetNode().Position().y;
    Frames(10);
    // Gravity scale 0.5: in 1/6 s she sinks far less than a normal fall (about 0.6 units).
    EXPECT_LT(y0 - girl->GetNode().Position().y, 0.25f);
    EXPECT_TRUE(Logged("hearts hp=" + std::to_string(hearts - 1)));
}

TEST_F(RunScreenTest, TheLastHeartEndsTheRunAndASecondGameOverIsRefused) {
    StartRun();
    RunningWithPlayer();
    Run()->SetHp(1);
    kz::Jumper* girl = Player();
    girl->GetNode().SetPosition({-7, -12, 0});
    Frames(2);
    ASSERT_EQ(Run()->Status(), EN_GAME_STATUS::GAMEOVER);
    EXPECT_EQ(Run()->CurrentHp(), -10);
    EXPECT_FLOAT_EQ(girl->GetNode().Position().x, -100);  // parked out of sight
    EXPECT_TRUE(Logged("gameover areaclear=false"));
    PlayerDataManagerScript* pdata = PlayerDataManagerScript::Instance();
    EXPECT_EQ(pdata->GameData.PlayCt, 1u);
    EXPECT_FALSE(pdata->AreaClearFlg);

    Run()->GameOverFunc(true);
    EXPECT_TRUE(Logged("ゲームオーバーが２回きてるよ。今までなら問題が起こっている"));
    EXPECT_FALSE(pdata->AreaClearFlg);
    EXPECT_EQ(pdata->GameData.PlayCt, 1u);
    // Late callbacks cannot revive it.
    Run()->SetStatus(EN_GAME_STATUS::RUN);
    Run()->StageChangeCoroutine();
    EXPECT_EQ(Run()->Status(), EN_GAME_STATUS::GAMEOVER);

    // 2 s later the result screen is loaded behind the fade to black.
    ASSERT_TRUE(FramesUntil([&] { return World().Scenes().ActiveSceneName() == "ResultScene"; }, 400));
    EXPECT_TRUE(Logged("scene to=ResultScene"));
}

TEST_F(RunScreenTest, StageChangesFadeAndTheThirdStageClearsTheArea) {
    StartRun();
    RunningWithPlayer();
    kz::Jumper* girl = Player();
    girl->SetMutekiFlg(true);  // no falls in this test
    for (int stage = 1; stage <= 2; ++stage) {
        Run()->StageChangeCoroutine();
        EXPECT_EQ(Run()->Status(), EN_GAME_STATUS::STAGE_CHANGE_INIT);
        ASSERT_TRUE(UntilStatus(EN_GAME_STATUS::RUN_START, 120));
        EXPECT_EQ(Run()->StageNo, stage);
        EXPECT_EQ(Run()->AreaNaiStageNo, stage);
        EXPECT_FLOAT_EQ(Run()->BaseGroundObj->Position().x, -7.9f);
        EXPECT_TRUE(Run()->BaseGroundObj->ActiveSelf());
        EXPECT_EQ(Run()->GetStageGCoinNum, 0);
        ASSERT_TRUE(UntilStatus(EN_GAME_STATUS::RUN, 60));
    }
    EXPECT_TRUE(Logged("stage no=2 areanai=2"));
    const uint64_t points = Run()->NowPoints();
    Run()->StageChangeCoroutine();
    ASSERT_TRUE(UntilStatus(EN_GAME_STATUS::GAMEOVER, 120));
    PlayerDataManagerScript* pdata = PlayerDataManagerScript::Instance();
    EXPECT_TRUE(pdata->AreaClearFlg);
    EXPECT_TRUE(pdata->StageClearFlg);
    EXPECT_TRUE(pdata->ResultNextAreaFlg);
    EXPECT_EQ(pdata->KonkaiClearStageNo, 3);
    EXPECT_GE(Run()->NowPoints(), points);
    EXPECT_EQ(pdata->KonkaiPoint, Run()->NowPoints());  // the points at the end, as banked
    EXPECT_TRUE(Logged("gameover areaclear=true"));
    // No second fade: the result screen follows about 0.5 s later.
    ASSERT_TRUE(FramesUntil([&] { return World().Scenes().ActiveSceneName() == "ResultScene"; }, 60));
}

TEST_F(RunScreenTest, PointsPerSecondFollowTheWaveRow) {
    StartRun();
    RunningWithPlayer();
    Player()->SetMutekiFlg(true);
    // Stage 0, wave 0: the first row of the wave table (the grants themselves are counted in
    // RunRules.PointsAreGrantedTenTimesASecondWhileRunning).
    const auto& row = PlayerDataManagerScript::Instance()->ExWaveData->param.at(0);
    EXPECT_EQ(Run()->PointsPerSecond, row.RunScore);
    EXPECT_EQ(Run()->CoinScore, static_cast<uint64_t>(row.CoinScore));
    ASSERT_GT(Run()->PointsPerSecond, 0);
    const uint64_t before = Run()->NowPoints();
    Frames(60);
    EXPECT_GE(Run()->NowPoints() - before, static_cast<uint64_t>(row.RunScore / 10 * 9));  // coins add more
}

TEST_F(RunScreenTest, TheGaugeEntersTheMidBossSegmentAfterTheRunUp) {
    StartRun();
    OnlyGroundSheRunsOver();
    RunningWithPlayer();
    Player()->SetMutekiFlg(true);
    const float ct0 = Run()->AreaGageCt;
    EXPECT_GT(ct0, 7.0f);  // the 8 s run-up has just begun
    Frames(4 * 60);
    EXPECT_EQ(Run()->AreaGageKind, EN_AREA_GAGE_KIND::STAGE1_1);
    const float ct = Run()->AreaGageCt;
    EXPECT_NEAR(ct, ct0 - 4.0f, 0.05f);
    // The marker moves from the segment's start towards the mid-boss as the run-up counts down.
    EXPECT_NEAR(Run()->AreaGagePlayerObj->LocalPosition().x, -228 + 75.0f / 8 * (8 - ct), 0.01f);
    Frames(5 * 60);
    EXPECT_EQ(Run()->AreaGageKind, EN_AREA_GAGE_KIND::STAGE1_TYUUBOSS);
    EXPECT_TRUE(Logged("gauge kind=2"));
}

TEST_F(RunScreenTest, TheScrollSpeedGrowsWithTheRunAndChallengesStartFaster) {
    StartRun();
    RunningWithPlayer();
    const float s0 = kz::LevelManager::Instance()->Speed();
    Frames(120);
    EXPECT_NEAR(kz::LevelManager::Instance()->Speed() - s0, 2.0f, 0.1f);

    StartRun([](PlayerDataManagerScript& p) {
        p.ChallengeNo = 2;
        p.ChallengeLv = 2;
    });
    Frames(1);
    EXPECT_NEAR(kz::LevelManager::Instance()->Speed(), 15.0f, 0.05f);
    EXPECT_FLOAT_EQ(kz::LevelManager::Instance()->SpeedAcceleration, 0.5f);
}

}  // namespace
