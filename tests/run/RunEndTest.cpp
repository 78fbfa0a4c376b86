// The end of a run on a bare run screen: what is banked, raised, counted and saved, and what the
// result screen is told.
#include <gtest/gtest.h>

#include <string>

#include "data/Decimal.h"
#include "data/PlayerDataManagerScript.h"
#include "run/RunGameManagerScript.h"
#include "tests/kit/BareRun.h"

namespace {

using kz::Decimal;
using kz::EN_GAME_STATUS;
using kz::GameDataClass;
using kz::PlayerDataManagerScript;

struct EndCase {
    const char* name;
    // The save before the run, and the run.
    int tutorialSt, reviewCt;
    int64_t maxPoint;
    int64_t balance;
    int challengeNo, challengeLv;
    bool areaClear;
    uint64_t points;
    int stageNo;
    // What the run's end leaves in the save and for the result screen.
    int64_t wantMaxPoint, wantBalance;
    int wantTutorialSt, wantReviewCt;
    uint64_t wantKonkaiPoint;
    int wantChallengeEntry;  // ChStageClearNo[challengeNo], when a challenge
};

class RunEnd : public test::BareRun, public ::testing::WithParamInterface<EndCase> {
protected:
    void SetUp() override { OpenRun({.mode = Mode::WithManager}); }
};

TEST_P(RunEnd, BanksCountsAndSavesWhatTheRunEarned) {
    const EndCase& c = GetParam();
    StartManager([&](PlayerDataManagerScript& p) {
        p.GameData.TutorialSt = c.tutorialSt;
        p.GameData.ReviewCt = c.reviewCt;
        p.GameData.MaxPoint = c.maxPoint;
        p.GameData.Point = p.GameData.ChPoint = Decimal::FromInt(c.balance);
        p.GameData.PlayCt = 6;
        (*p.GameData.ChStageClearNo)[5] = 1;
        p.KonkaiPoint = 0;
        p.KonkaiClearStageNo = -1;
    });
    PlayerDataManagerScript& pdata = *run->PDataMSc;
    Status(EN_GAME_STATUS::RUN);
    run->SetPoints(c.points);  // earned in normal play, before the mode is set
    run->ChallengeNo = c.challengeNo;
    run->ChallengeLv = c.challengeLv;
    run->StageNo = c.stageNo;

    run->GameOverFunc(c.areaClear);
    EXPECT_EQ(run->Status(), EN_GAME_STATUS::GAMEOVER);

    const GameDataClass& g = pdata.GameData;
    EXPECT_EQ(g.MaxPoint, c.wantMaxPoint);
    EXPECT_EQ(Decimal::Compare(g.Point, Decimal::FromInt(c.wantBalance)), 0) << g.Point.ToString();
    EXPECT_EQ(g.TutorialSt, c.wantTutorialSt);
    EXPECT_EQ(g.ReviewCt, c.wantReviewCt);
    EXPECT_EQ(g.PlayCt, 7u);
    EXPECT_EQ(pdata.AreaClearFlg, c.areaClear);
    EXPECT_EQ(pdata.KonkaiPoint, c.wantKonkaiPoint);
    if (c.challengeNo == -1) {
        EXPECT_EQ(pdata.KonkaiClearStageNo, c.stageNo);
        EXPECT_EQ(*g.ChStageClearNo, [] {
            std::vector<int32_t> v(16, 0);
            v[5] = 1;
            return v;
        }());
    } else {
        EXPECT_EQ(pdata.KonkaiClearStageNo, -1);  // the result screen is not shown after a challenge
        EXPECT_EQ((*g.ChStageClearNo)[static_cast<size_t>(c.challengeNo)], c.wantChallengeEntry);
    }
    // Written at once: the file holds the same record.
    GameDataClass disk;
    ASSERT_FALSE(pdata.DeployPlayerData(pdata.getDataFileName(), disk));
    EXPECT_EQ(disk, g);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunEnd,
    ::testing::Values(
        // name, tutorial, review, best, balance, challenge, level, clear, points, stage -> best, balance, tutorial, review, konkai, entry
        EndCase{"FirstRunEver", 0, 50, 0, 0, -1, -1, false, 1234, 1, 1234, 1234, 1, 50, 1234, 0},
        EndCase{"BelowTheBest", 2, 10, 5000, 700, -1, -1, false, 1234, 4, 5000, 1934, 2, 9, 1234, 0},
        EndCase{"ANewBest", -1, 1, 1000, 10, -1, -1, true, 1234, 6, 1234, 1244, -1, 0, 1234, 0},
        EndCase{"EqualToTheBest", -1, 30, 1234, 0, -1, -1, false, 1234, 0, 1234, 1234, -1, 29, 1234, 0},
        EndCase{"ReviewDueStaysDue", 1, 0, 0, 0, -1, -1, false, 0, 0, 0, 0, 1, 0, 0, 0},
        EndCase{"ReviewAnsweredStaysSo", -1, -1, 0, 0, -1, -1, false, 99, 0, 99, 99, -1, -1, 99, 0},
        EndCase{"ChallengeClearedAtLevel1", 0, 50, 500, 300, 3, 1, true, 1234, 57, 500, 300, 0, 50, 0, 2},
        EndCase{"ChallengeClearedAtTheTopLevel", 0, 50, 500, 300, 15, 2, true, 0, 93, 500, 300, 0, 50, 0, 3},
        EndCase{"ChallengeLost", 0, 50, 500, 300, 5, 2, false, 1234, 63, 500, 300, 0, 50, 0, 1}),
    [](const auto& p) { return std::string(p.param.name); });

// Clearing an area's last stage: the next-area flag tells the result screen whether the run went
// beyond the saved progress, which a replay of the last area does not.
struct ClearCase {
    int stageClearNo;
    int stageNoAfter;
    bool nextArea;
};

class AreaClear : public test::BareRun, public ::testing::WithParamInterface<ClearCase> {
protected:
    void SetUp() override { OpenRun({.mode = Mode::WithManager}); }
};

TEST_P(AreaClear, TellsWhetherTheRunWentBeyondTheSavedProgress) {
    StartManager([&](PlayerDataManagerScript& p) { p.GameData.StageClearNo = GetParam().stageClearNo; });
    PlayerDataManagerScript& pdata = *run->PDataMSc;
    Status(EN_GAME_STATUS::RUN);
    run->AreaNaiStageNo = static_cast<int>(run->StageCtlSc->StageDatas.size()) - 1;
    run->StageNo += run->AreaNaiStageNo;
    run->FadeSc = {};  // straight to the black screen's step
    run->StageChangeCoroutine();
    EXPECT_EQ(run->Status(), EN_GAME_STATUS::GAMEOVER);
    EXPECT_EQ(run->StageNo, GetParam().stageNoAfter);
    EXPECT_TRUE(pdata.AreaClearFlg);
    EXPECT_TRUE(pdata.StageClearFlg);
    EXPECT_EQ(pdata.ResultNextAreaFlg, GetParam().nextArea);
    EXPECT_EQ(pdata.KonkaiClearStageNo, GetParam().stageNoAfter);
    EXPECT_EQ(pdata.GameData.StageClearNo, GetParam().stageClearNo);  // the result screen records it
}

INSTANTIATE_TEST_SUITE_P(Progress, AreaClear,
                         ::testing::Values(ClearCase{0, 3, true}, ClearCase{5, 6, true}, ClearCase{95, 96, true},
                                           ClearCase{96, 96, false}),
                         [](const auto& p) { return "Saved" + std::to_string(p.param.stageClearNo); });

}  // namespace
