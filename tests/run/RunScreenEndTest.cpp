// The run screen headless, around a run's hits and its end: a hit costs a heart with the damage
// flash and a spell of invincibility, the last heart lost to a hit ends the run, the saved mute
// is applied as the run starts, a full-screen ad comes after every 4th play, and the result
// screen records the stages the run got through.
#include <gtest/gtest.h>

#include <string>

#include "ads/AdManager.h"
#include "audio/SoundManager.h"
#include "common/EN_LV_KIND.h"
#include "engine/core/Node.h"
#include "screens/FadeCanvasScript.h"
#include "tests/run/RunScreenKit.h"

namespace {

using kz::EN_GAME_STATUS;
using kz::PlayerDataManagerScript;

class RunEnds : public kz::test::RunScreen {
protected:
    // Running, the opening fade and the first run's story out of the way.
    void Running(int hearts) {
        StartRun([hearts](PlayerDataManagerScript& p) {
            (*p.GameData.LvData)[static_cast<size_t>(kz::EN_LV_KIND::HP)] = hearts - 1;
            p.GameData.TutorialSt = -1;
        });
        ASSERT_TRUE(UntilStatus(EN_GAME_STATUS::RUN, 300));
        ASSERT_NE(Player(), nullptr);
        ASSERT_TRUE(FramesUntil([&] { return !Run()->FadeSc->GetNode().ActiveSelf(); }, 120));
        ASSERT_EQ(Run()->CurrentHp(), hearts);
    }
    /// A hit by an enemy or a bullet, as they report it.
    void Hit() { Run()->KillCharacter(*Player(), false); }
    bool Flash() { return Run()->DamageObj->ActiveSelf(); }
    bool ActiveScene(const char* name) { return World().Scenes().ActiveSceneName() == name; }
};

TEST_F(RunEnds, AHitCostsAHeartWithTheFlashAndInvincibilityForOneAndAHalfSeconds) {
    Running(3);
    kz::Jumper* girl = Player();
    ASSERT_FALSE(Flash());
    Hit();
    EXPECT_TRUE(girl->Muteki_Flg);
    EXPECT_TRUE(girl->MutekiAnime_Flg);  // the damage reaction
    EXPECT_FALSE(girl->AtariObj->ActiveSelf());
    EXPECT_EQ(Run()->CurrentHp(), 3);  // the heart goes in the next frame
    Frames(1);
    EXPECT_EQ(Run()->CurrentHp(), 2);
    EXPECT_EQ(Run()->Status(), EN_GAME_STATUS::RUN);
    EXPECT_TRUE(Flash());
    // The flash lasts 0.3 s.
    Frames(15);
    EXPECT_TRUE(Flash());
    Frames(4);
    EXPECT_FALSE(Flash());
    // Invincible: a second hit within the 1.5 s costs nothing.
    Hit();
    Frames(2);
    EXPECT_EQ(Run()->CurrentHp(), 2);
    EXPECT_FALSE(Flash());
    // 1.5 s after the hit she can be hurt again.
    Frames(60);
    EXPECT_TRUE(girl->Muteki_Flg);
    Frames(12);
    EXPECT_FALSE(girl->Muteki_Flg);
    EXPECT_TRUE(girl->AtariObj->ActiveSelf());
    Hit();
    Frames(2);
    EXPECT_EQ(Run()->CurrentHp(), 1);
    EXPECT_EQ(Run()->Status(), EN_GAME_STATUS::RUN);
}

TEST_F(RunEnds, TheLastHeartLostToAHitEndsTheRun) {
    Running(1);
    kz::Jumper* girl = Player();
    Hit();
    Frames(1);
    ASSERT_EQ(Run()->Status(), EN_GAME_STATUS::GAMEOVER);
    EXPECT_EQ(Run()->CurrentHp(), -10);
    EXPECT_TRUE(girl->Die_Flg);
    EXPECT_FALSE(girl->BlueOuraObj->ActiveSelf());
    EXPECT_FALSE(girl->RedOuraObj->ActiveSelf());
    EXPECT_FALSE(girl->YellowOuraObj->ActiveSelf());
    EXPECT_TRUE(Flash());
    PlayerDataManagerScript* pdata = PlayerDataManagerScript::Instance();
    EXPECT_FALSE(pdata->AreaClearFlg);
    EXPECT_FALSE(pdata->StageClearFlg);
    EXPECT_EQ(pdata->GameData.PlayCt, 1u);
    // She stays where she was hit (a fall parks her out of sight) and jumps no more.
    EXPECT_GT(girl->GetNode().Position().x, -10);
    const float y = girl->GetNode().Position().y;
    girl->MainActionStart();
    Frames(10);
    EXPECT_LE(girl->GetNode().Position().y, y + 1e-3f);
    ASSERT_TRUE(FramesUntil([&] { return ActiveScene("ResultScene"); }, 400));
}

TEST_F(RunEnds, TheSavedMuteIsAppliedAsTheRunStarts) {
    for (const bool saved : {true, false}) {
        SCOPED_TRACE(saved);
        StartRun([saved](PlayerDataManagerScript& p) {
            p.GameData.SoundMute = saved;
            kz::SoundManager::Instance()->SoundMute(!saved);  // the other way round before the run
        });
        EXPECT_EQ(kz::SoundManager::Instance()->volume.Mute, saved);
    }
}

// After the 4th, 8th, ... play of normal runs (the count including the run that ended), the run
// screen shows a full-screen ad and waits for it to close before the result screen; a challenge
// lost shows one whatever the count, a challenge cleared none.
struct AdCase {
    uint64_t playsBefore;
    int challengeNo;
    bool areaClear;
    bool shown;
};

class FullScreenAd : public RunEnds, public ::testing::WithParamInterface<AdCase> {};

TEST_P(FullScreenAd, ComesAfterEveryFourthPlay) {
    const AdCase& c = GetParam();
    StartRun([&](PlayerDataManagerScript& p) {
        p.GameData.PlayCt = c.playsBefore;
        p.GameData.TutorialSt = -1;
        p.ChallengeNo = c.challengeNo;
        p.ChallengeLv = c.challengeNo >= 0 ? 0 : -1;
    });
    kz::AdManager* ads = kz::AdManager::Instance();
    ASSERT_NE(ads, nullptr);
    ads->InterstitialLoaded = true;
    ads->InterstitialCloseFlg = true;
    ASSERT_TRUE(UntilStatus(EN_GAME_STATUS::RUN, 300));
    Run()->GameOverFunc(c.areaClear);
    const char* next = c.challengeNo == -1 ? "ResultScene" : "TitleScene";
    if (!c.shown) {
        ASSERT_TRUE(FramesUntil([&] { return ActiveScene(next); }, 400));
        EXPECT_TRUE(ads->InterstitialLoaded);
        return;
    }
    ASSERT_TRUE(FramesUntil([&] { return Run() && Run()->Status() == EN_GAME_STATUS::GAME_END && !ads->InterstitialLoaded; }, 400));
    EXPECT_FALSE(ads->InterstitialCloseFlg);
    Frames(300);  // the screen waits as long as the ad is up
    EXPECT_TRUE(ActiveScene("MainScene"));
    ads->InterstitialCloseFlg = true;
    EXPECT_TRUE(FramesUntil([&] { return ActiveScene(next); }, 10));
}

INSTANTIATE_TEST_SUITE_P(Plays, FullScreenAd,
                         ::testing::Values(AdCase{0, -1, false, false}, AdCase{2, -1, false, false},
                                           AdCase{3, -1, false, true}, AdCase{4, -1, false, false},
                                           AdCase{6, -1, true, false}, AdCase{7, -1, true, true},
                                           AdCase{11, -1, false, true}, AdCase{1, 4, false, true},
                                           AdCase{3, 4, true, false}),
                         [](const auto& p) {
                             return "After" + std::to_string(p.param.playsBefore + 1) +
                                    (p.param.challengeNo >= 0 ? std::string("Challenge") : std::string("")) +
                                    (p.param.areaClear ? "Cleared" : "Lost");
                         });

// The result screen counts the stages the run got through as cleared, never fewer than before
// and never beyond the last.
struct ResultCase {
    int saved, reached;
    int want;
};

class ResultScreen : public kz::test::RunScreen, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ResultScreen, RecordsTheStagesTheRunGotThrough) {
    Host().Start("TitleScene");
    Frames(2);
    PlayerDataManagerScript* pdata = PlayerDataManagerScript::Instance();
    ASSERT_NE(pdata, nullptr);
    pdata->GameData.TutorialSt = -1;
    pdata->GameData.StageClearNo = GetParam().saved;
    pdata->KonkaiClearStageNo = GetParam().reached;
    World().Scenes().LoadScene("ResultScene");
    Frames(2);
    EXPECT_EQ(pdata->GameData.StageClearNo, GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(Stages, ResultScreen,
                         ::testing::Values(ResultCase{0, 0, 0}, ResultCase{0, 3, 3}, ResultCase{3, 4, 4}, ResultCase{7, 4, 7},
                                           ResultCase{95, 96, 96}, ResultCase{96, 96, 96}),
                         [](const auto& p) { return std::to_string(p.param.saved) + "To" + std::to_string(p.param.reached); });

}  // namespace
