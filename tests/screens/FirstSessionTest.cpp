// A new player's first session, headless and by clicks only: the title; the first run, opened by
// the opening story and its three pictures; the first result, whose story walks the player through
// the power-up panel; the second run, opened by its tutorial line and two more pictures.
#include <gtest/gtest.h>

#include <string>

#include "common/EN_GAME_STATUS.h"
#include "common/EN_LV_KIND.h"
#include "run/RunGameManagerScript.h"
#include "engine/ui/Image.h"
#include "screens/StageStartStoryScript.h"
#include "tests/screens/ScreenKit.h"

namespace kz {
namespace {

using test::TraceLines;

class FirstSession : public test::ScreenGame {
protected:
    StageStartStoryScript* Story() { return World().FindObjectOfType<StageStartStoryScript>(); }
    /// Taps the story on to its end; where the tutorial highlights a button, clicks that button.
    /// With KZ_SCREENS_SHOTS set, the first picture page and each highlight are kept as
    /// `shots`_page, `shots`_highlight1, 2, 3.
    void ReadStory(const std::string& shots = "") {
        bool pageShot = false;
        const eng::Node* lastMark = nullptr;
        int marks = 0;
        for (int i = 0; i < 400 && Story(); ++i) {
            StageStartStoryScript& story = *Story();
            if (story.EndFlg) {
                host->Frames(1);
                continue;
            }
            eng::Node* mark = nullptr;
            const std::string* target = nullptr;
            for (const auto& [m, name] : {std::pair{story.TutoKyoukaObj.Get(), &story.KyoukaTargetName},
                                          {story.TutoPowerUpObj.Get(), &story.PowerUpTargetName},
                                          {story.TutoCloseObj.Get(), &story.CloseTargetName}})
                if (m && m->ActiveInHierarchy()) mark = m, target = name;
            if (mark && story.TouchOnFlg) {
                // Over the dimming, the highlight shows the very button it points at.
                const eng::Node* button = World().Find(*target);
                const eng::Node* copy = mark->Find("Copy");
                ASSERT_TRUE(button && copy) << *target;
                EXPECT_EQ(copy->GetComponent<eng::Image>()->sprite.get(), button->GetComponent<eng::Image>()->sprite.get()) << *target;
            }
            if (!shots.empty() && !pageShot && story.ViewTutoImageObj) {
                pageShot = true;
                SaveShotIfAsked(shots + "_page");
            }
            if (!shots.empty() && mark && mark != lastMark && story.TouchOnFlg) {
                lastMark = mark;
                SaveShotIfAsked(shots + "_highlight" + std::to_string(++marks));
            }
            ASSERT_TRUE(mark && story.TouchOnFlg ? ClickNode(mark) : ClickNode(&story.GetNode()));
        }
        ASSERT_EQ(Story(), nullptr) << "the story did not end";
    }
    void UntilRunning() {
        for (int i = 0; i < 600 && !(RunGameManagerScript::Instance() && IsRunning(RunGameManagerScript::Instance()->Status())); ++i)
            host->Frames(1);
        ASSERT_TRUE(IsRunning(RunGameManagerScript::Instance()->Status()));
    }
};

TEST_F(FirstSession, TitleFirstRunWithItsStoryResultWithThePowerUpTutorialSecondRunWithItsPictures) {
    Open();
    host->Start("BootScene");
    ASSERT_TRUE(UntilScene("TitleScene"));
    EXPECT_EQ(Data().GameData.TutorialSt, 0);
    host->Frames(45);
    ASSERT_TRUE(Click("/Canvas/TouchArea"));
    ASSERT_TRUE(UntilScene("MainScene"));

    // The first run opens with story 0, the run paused, and its pictures 0-2.
    for (int i = 0; i < 600 && !Story(); ++i) host->Frames(1);
    ASSERT_NE(Story(), nullptr);
    EXPECT_EQ(TraceLines::Count("story open=0 end=0"), 1);
    EXPECT_EQ(World().GetTime().timeScale, 0.0f);
    host->Frames(40);
    SaveShotIfAsked("first_run_story_typing");
    ReadStory("first_run");
    for (const char* page : {"story page no=0", "story page no=1", "story page no=2"}) EXPECT_EQ(TraceLines::Count(page), 1) << page;
    UntilRunning();
    // A first run that earns the price of the first attack level, then ends.
    RunGameManagerScript::Instance()->AddPoints(20000);
    RunGameManagerScript::Instance()->GameOverFunc(false);
    ASSERT_TRUE(UntilScene("ResultScene"));

    // The first result: story 1, whose lines 11-18 press the power-up button, the attack-up
    // button and the panel's close for the player.
    for (int i = 0; i < 120 && !Story(); ++i) host->Frames(1);
    ASSERT_NE(Story(), nullptr);
    EXPECT_EQ(TraceLines::Count("story open=1 end=2"), 1);
    EXPECT_EQ(Data().GameData.TutorialSt, 2);
    EXPECT_EQ(Data().GetLvData(EN_LV_KIND::ATK), 0);
    ReadStory("first_result");
    EXPECT_EQ(TraceLines::Count("tutorial press=kyouka"), 1);
    EXPECT_EQ(TraceLines::Count("tutorial press=atkup bought=1"), 1);
    EXPECT_EQ(TraceLines::Count("tutorial press=close"), 1);
    EXPECT_EQ(Data().GetLvData(EN_LV_KIND::ATK), 1);
    EXPECT_EQ(TraceLines::Count("popup open=ReviewDialog"), 0);
    host->Frames(30);
    ASSERT_TRUE(Click("/Canvas/StartButton"));
    ASSERT_TRUE(UntilScene("MainScene"));

    // The second run: the tutorial line and pictures 3 and 4; the tutorial is over.
    for (int i = 0; i < 600 && !Story(); ++i) host->Frames(1);
    ASSERT_NE(Story(), nullptr);
    EXPECT_EQ(TraceLines::Count("story open=2 end=2"), 1);
    EXPECT_EQ(Data().GameData.TutorialSt, -1);
    ReadStory();
    EXPECT_EQ(TraceLines::Count("story page no=3"), 1);
    EXPECT_EQ(TraceLines::Count("story page no=4"), 1);
    UntilRunning();
    EXPECT_EQ(TraceLines::Count("story open="), 3);
}

}  // namespace
}  // namespace kz
