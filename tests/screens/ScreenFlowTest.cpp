// The chain of screens: what the stage announcement says, and whole sessions played through
// clicks at the buttons' places on screen and through the back key.
#include <gtest/gtest.h>

#include "common/EN_GAME_STATUS.h"
#include "common/EN_GAMEN_ST.h"
#include "common/RunStatus.h"
#include "engine/core/ComponentRegistry.h"
#include "run/GameManagerScript.h"
#include "run/RunGameManagerScript.h"
#include "screens/ChangeMainSceneManagerScript.h"
#include "screens/StageStartStoryScript.h"
#include "screens/TitleManagerScript.h"
#include "tests/screens/ScreenKit.h"

namespace kz {
namespace {

struct AnnounceCase {
    int stageClearNo, challengeNo, challengeLv;
    const char* text;
};

TEST(Announcement, NamesTheAreaOrTheChallenge) {
    const AnnounceCase cases[] = {
        {0, -1, -1, "1 ステージ"},      {5, -1, -1, "2 ステージ"},       {92, -1, -1, "31 ステージ"},
        {93, -1, -1, "最終ステージ"},   {96, -1, -1, "最終ステージ"},    {0, 0, 0, "チャレンジ 1 - 1"},
        {96, 2, 1, "チャレンジ 3 - 2"}, {40, 15, 2, "チャレンジ 16 - 3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChangeMainSceneManagerScript::AnnounceText(c.stageClearNo, c.challengeNo, c.challengeLv), c.text)
            << c.stageClearNo << " " << c.challengeNo << " " << c.challengeLv;
}

class ScreenFlow : public test::ScreenGame {
protected:
    void EndTheRun() {
        ASSERT_TRUE(UntilScene("MainScene"));
        for (int i = 0; i < 600 && !IsRunning(RunGameManagerScript::Instance()->Status()); ++i) host->Frames(1);
        RunGameManagerScript::Instance()->GameOverFunc(false);
    }
};

TEST_F(ScreenFlow, BootTitleAnnouncementRunResultTitleByClicks) {
    Open();
    host->Start("BootScene");
    ASSERT_TRUE(UntilScene("TitleScene"));
    EXPECT_EQ(GameManagerScript::Instance()->GamenStatus, EN_GAMEN_ST::TITLE);
    Data().GameData.TutorialSt = -1;  // a returning player: no first runs' stories on the way
    host->Frames(45);  // the opening fade unlocks the title
    ASSERT_TRUE(Click("/Canvas/TouchArea"));
    EXPECT_EQ(test::TraceLines::Count("button name=start locked=0"), 1);
    ASSERT_TRUE(UntilScene("ChangeMainScene"));
    EXPECT_EQ(test::TraceLines::Count("announce text=\"1 ステージ\""), 1);
    EXPECT_EQ(GameManagerScript::Instance()->GamenStatus, EN_GAMEN_ST::BATTLE_CHANGE);
    // It shows for a while, at the earliest about 2.5 s, before the run takes over.
    const uint64_t announced = World().GetTime().FrameCount();
    EndTheRun();
    EXPECT_GE(World().GetTime().FrameCount() - announced, 150u);
    ASSERT_TRUE(UntilScene("ResultScene"));
    host->Frames(45);
    ASSERT_TRUE(Click("/Canvas/TitleButton"));
    // The full-screen ad comes first; its close button wakes after 2 s.
    ASSERT_TRUE(UntilAdClosed());
    ASSERT_TRUE(UntilScene("TitleScene"));
    EXPECT_EQ(test::TraceLines::Count("scene to=TitleScene"), 2);
    EXPECT_EQ(test::TraceLines::Count("fade kind=black done=true"), 4);  // boot, announcement, run, result
    // The title come back to works with the application's ad manager, not with the copy its own
    // layout brought (which leaves at once), so its banner shows whatever screen came before.
    host->Frames(45);
    const TitleManagerScript* title = World().FindObjectOfType<TitleManagerScript>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->AdManagerSc.Get(), AdManager::Instance());
    EXPECT_TRUE(AdManager::Instance()->BannerShowing());
}

TEST_F(ScreenFlow, TheResultGoesOnToTheNextAnnouncementAndItsBackKeyToTheTitle) {
    Open();
    Show("ResultScene");
    Data().GameData.TutorialSt = -1;  // a returning player: no first runs' stories on the way
    ASSERT_TRUE(Click("/Canvas/StartButton"));
    ASSERT_TRUE(UntilScene("ChangeMainScene"));
    // The back key does nothing on the announcement.
    Back();
    EXPECT_EQ(test::TraceLines::Count("back action=none"), 1);
    EXPECT_FALSE(World().QuitRequested());
    EndTheRun();
    ASSERT_TRUE(UntilScene("ResultScene"));
    host->Frames(45);
    Back();
    EXPECT_EQ(test::TraceLines::Count("back action=title"), 1);
    ASSERT_TRUE(UntilAdClosed());
    ASSERT_TRUE(UntilScene("TitleScene"));
    host->Frames(45);
    Back();
    EXPECT_EQ(test::TraceLines::Count("back action=quit"), 1);
    EXPECT_TRUE(World().QuitRequested());
}

TEST_F(ScreenFlow, TheTitleIsLockedUntilItsOpeningFadeEnds) {
    Open();
    host->Start("TitleScene");
    ASSERT_TRUE(UntilScene("TitleScene"));
    // The fade covers the screen: a click lands on it, and a press that gets through is refused.
    ASSERT_TRUE(Click("/Canvas/TouchArea"));
    eng::InvokeOperation(*World().Find("TitleManager"), "StartButtonOn");
    EXPECT_EQ(test::TraceLines::Count("button name=start locked=0"), 0);
    EXPECT_EQ(test::TraceLines::Count("button name=start locked=1"), 1);
    host->Frames(60);
    EXPECT_EQ(Scene(), "TitleScene");
}

TEST_F(ScreenFlow, TheRunScreensBackKeyPausesAndThePauseDialogsResumes) {
    Open();
    Show("ChangeMainScene");
    ASSERT_TRUE(UntilScene("MainScene"));
    RunGameManagerScript* run = RunGameManagerScript::Instance();
    for (int i = 0; i < 600 && run->Status() != EN_GAME_STATUS::RUN; ++i) host->Frames(1);
    // The first run's story pauses it: its lines skipped, its pictures tapped through.
    host->Frames(30);
    auto* story = World().FindObjectOfType<StageStartStoryScript>();
    ASSERT_NE(story, nullptr);
    story->SkipButtonOn();
    while (!story->EndFlg) story->OnTap();
    host->Frames(30);
    ASSERT_EQ(run->Status(), EN_GAME_STATUS::RUN);
    Back();
    EXPECT_EQ(run->Status(), EN_GAME_STATUS::PAUSE);
    EXPECT_EQ(test::TraceLines::Count("back action=pause"), 1);
    Back();
    EXPECT_EQ(test::TraceLines::Count("back action=resume"), 1);
    EXPECT_EQ(run->Status(), EN_GAME_STATUS::RUN);
    // Going to the background pauses the run with the dialog open; coming back leaves it paused.
    host->Input().InjectFocusLost();
    host->Frames(2);
    EXPECT_EQ(run->Status(), EN_GAME_STATUS::PAUSE);
    host->Input().InjectFocusGained();
    host->Frames(30);
    EXPECT_EQ(run->Status(), EN_GAME_STATUS::PAUSE);
    ASSERT_TRUE(Click("/DialogCanvas/PauseDialog"));
    EXPECT_EQ(run->Status(), EN_GAME_STATUS::RUN);
}

}  // namespace
}  // namespace kz
