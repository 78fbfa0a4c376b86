// The story dialog on the run screen (the first and second runs' stories with their picture
// pages) and over a stand-in result screen (several stories in a row, the power-up tutorial),
// driven by taps, the skip button and the back key.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "run/GameManagerScript.h"
#include "run/RunGameManagerScript.h"
#include "screens/GTextDataScript.h"
#include "screens/PowerUpTutorialTarget.h"
#include "screens/StageStartStoryScript.h"
#include "tests/screens/ScreenKit.h"

namespace kz {
namespace {

// The result screen as the story dialog sees it: the power-up panel's three buttons and StoryEnd.
class TutorialResultFixture : public eng::Component, public PowerUpTutorialTarget {
public:
    bool pointsEnough = true;
    int opened = 0, bought = 0, closed = 0, storyEnds = 0;

    template <class O>
    void Operations(O& o) {
        o("StoryEnd", &TutorialResultFixture::StoryEnd);
    }
    void StoryEnd() { ++storyEnds; }
    void PowerUpButtonOn() override { ++opened; }
    bool AtkPowerUpButton() override {
        if (pointsEnough) ++bought;
        return pointsEnough;
    }
    void BackButton() override { ++closed; }
};

class StoryDialog : public test::ScreenGame {
protected:
    StageStartStoryScript* Story() { return World().FindObjectOfType<StageStartStoryScript>(); }
    const char* BackName() { return GameManagerScript::Instance()->BackButtonAction.Name(); }
    /// Lets the current line type to its end.
    void TypeOut() {
        for (int i = 0; i < 600 && Story() && Story()->TypeEffectFlg; ++i) host->Frames(1);
    }
    /// A first or second run from a save at `tutorial`, up to its story.
    void ShowRun(int tutorial, int story_clear_no) {
        Open();
        host->Start("TitleScene");
        host->Frames(2);
        Data().GameData.TutorialSt = tutorial;
        Data().GameData.StoryClearNo = story_clear_no;
        Show("MainScene");
    }
    /// A story dialog over the title screen, reporting to a stand-in result screen with the real
    /// buttons' names.
    TutorialResultFixture& OpenOverResult(int first, int end) {
        Open();
        Show("TitleScene");
        static eng::ComponentRegistry registry;  // gives the fixture its StoryEnd operation
        if (!registry.Find("TutorialResultFixture")) registry.Add<TutorialResultFixture>("TutorialResultFixture");
        eng::Node* canvas = World().Find("DialogCanvas");
        for (const auto& [name, pos] : {std::pair{"PowerUpButton", eng::Vec2{430, -250}}, {"AtkPowerUpButton", eng::Vec2{-300, 150}},
                                        {"PowerUpBackButton", eng::Vec2{0, -200}}}) {
            auto& rect = World().CreateNode(name, canvas).AddComponent<eng::RectTransform>();
            rect.anchoredPosition = pos;
            rect.sizeDelta = {200, 80};
        }
        auto& result = World().CreateNode("ResultManager").AddComponent<TutorialResultFixture>();
        eng::Node& dialog = World().Instantiate(*World().GetResources().Load<eng::Template>("Dialogs/StoryDialog"), canvas);
        EXPECT_TRUE(dialog.GetComponent<StageStartStoryScript>()->SetStoryData(first, end, result.GetNode(), false));
        host->Frames(1);
        return result;
    }
};

TEST_F(StoryDialog, TheFirstRunOpensWithStoryZeroTypedWhilePausedThenItsThreePictures) {
    ShowRun(0, 0);
    ASSERT_NE(Story(), nullptr);
    EXPECT_EQ(World().GetTime().timeScale, 0.0f);
    EXPECT_EQ(test::TraceLines::Count("story open=0 end=0"), 1);
    EXPECT_STREQ(BackName(), "story.skip");
    // The run is paused, yet the line types on.
    host->Frames(30);
    EXPECT_GT(Story()->Typing.TypeMojiCt, 0);
    EXPECT_TRUE(Story()->TypeEffectFlg);
    // A tap while typing completes the line; the next tap goes on to line 1.
    ASSERT_TRUE(Click("/DialogCanvas/StoryDialog"));
    EXPECT_EQ(Story()->TextMesh->text, GTextDataScript::GetStory_Text(0, 0));
    EXPECT_TRUE(Story()->TouchOnFlg);
    EXPECT_TRUE(Story()->TouchLabelObj->ActiveSelf());
    ASSERT_TRUE(Click("/DialogCanvas/StoryDialog"));
    EXPECT_EQ(Story()->SetumeiNo, 1);
    EXPECT_FALSE(Story()->TouchLabelObj->ActiveSelf());
    // The back key skips the lines: the pictures still follow, each waiting for a tap (also the back key).
    Back();
    EXPECT_EQ(test::TraceLines::Count("story page no=0"), 1);
    EXPECT_FALSE(Story()->SkipObj->ActiveSelf());
    EXPECT_FALSE(Story()->TextMesh->Enabled());
    EXPECT_STREQ(BackName(), "story.tap");
    SaveShotIfAsked("story_page");
    ASSERT_TRUE(Click("/DialogCanvas/StoryDialog"));
    Back();
    EXPECT_EQ(test::TraceLines::Count("story page no=1"), 1);
    EXPECT_EQ(test::TraceLines::Count("story page no=2"), 1);
    EXPECT_EQ(World().GetTime().timeScale, 0.0f);
    ASSERT_TRUE(Click("/DialogCanvas/StoryDialog"));
    EXPECT_EQ(test::TraceLines::Count("story end"), 1);
    host->Frames(5);
    EXPECT_EQ(Story(), nullptr);
    EXPECT_GT(World().GetTime().timeScale, 0.0f);
    EXPECT_STREQ(BackName(), "pause");
}

TEST_F(StoryDialog, TheSecondRunShowsItsTutorialLineThenTwoPictures) {
    ShowRun(2, 2);
    ASSERT_NE(Story(), nullptr);
    EXPECT_EQ(Data().GameData.TutorialSt, -1);
    TypeOut();
    EXPECT_EQ(Story()->TextMesh->text, "<alpha=#FF>チュートリアル");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Click("/DialogCanvas/StoryDialog"));
    EXPECT_EQ(test::TraceLines::Count("story page no=3"), 1);
    EXPECT_EQ(test::TraceLines::Count("story page no=4"), 1);
    EXPECT_EQ(test::TraceLines::Count("story end"), 1);
}

TEST_F(StoryDialog, StoriesSeenBeforeAreRefusedUnlessTheTutorialHasNotBegun) {
    struct Case {
        int tutorial, storyClearNo;
        bool shown;
    };
    for (const Case c : {Case{1, 5, false}, Case{-1, 5, false}, Case{0, 5, true}, Case{-1, 3, true}}) {
        Open();
        Show("TitleScene");
        Data().GameData.TutorialSt = c.tutorial;
        Data().GameData.StoryClearNo = c.storyClearNo;
        eng::Node& dialog = World().Instantiate(*World().GetResources().Load<eng::Template>("Dialogs/StoryDialog"), World().Find("DialogCanvas"));
        EXPECT_EQ(dialog.GetComponent<StageStartStoryScript>()->SetStoryData(3, 4, World().Find("TitleManager")[0], false), c.shown)
            << c.tutorial << " " << c.storyClearNo;
        host.reset();
    }
}

TEST_F(StoryDialog, AShownStoryRecordsTheLevelStartOfItsPlaceInTheGame) {
    struct Case {
        int first, end, tutorial;
        EN_GAMEN_ST screen;
        int level;
    };
    // The first run's story is level 0; the second run's counts as level 1 on the result screen.
    for (const Case c : {Case{0, 0, 0, EN_GAMEN_ST::BATTLE, 0}, Case{2, 2, 2, EN_GAMEN_ST::BATTLE, 2}, Case{2, 2, 2, EN_GAMEN_ST::RESULT, 1},
                         Case{4, 6, -1, EN_GAMEN_ST::RESULT, 6}}) {
        Open();
        Show("TitleScene");
        Data().GameData.TutorialSt = c.tutorial;
        GameManagerScript::Instance()->GamenStatus = c.screen;
        eng::Node& dialog = World().Instantiate(*World().GetResources().Load<eng::Template>("Dialogs/StoryDialog"), World().Find("DialogCanvas"));
        ASSERT_TRUE(dialog.GetComponent<StageStartStoryScript>()->SetStoryData(c.first, c.end, *World().Find("TitleManager"), true));
        std::ifstream file(folder.Path() / "usage-events.jsonl");
        std::string line, last;
        while (std::getline(file, line)) last = line;
        EXPECT_NE(last.find("\"event\":\"level_start\",\"params\":{\"level\":" + std::to_string(c.level) + "}"), std::string::npos)
            << c.first << " " << last;
        host.reset();
    }
}

TEST_F(StoryDialog, SeveralStoriesInARowEndOnceAndSkipEndsEachStorysLines) {
    TutorialResultFixture& result = OpenOverResult(4, 6);
    EXPECT_EQ(Story()->ViewClearNo, 4);
    Story()->SkipButtonOn();
    EXPECT_EQ(Story()->ViewClearNo, 5);  // no pictures after story 4: on to story 5 at once
    EXPECT_EQ(Story()->SetumeiNo, 0);
    EXPECT_TRUE(Story()->SkipObj->ActiveSelf());
    EXPECT_TRUE(Story()->TextMesh->Enabled());
    Story()->SkipButtonOn();
    EXPECT_EQ(result.storyEnds, 1);
    Story()->OnTap();
    Story()->SkipButtonOn();
    host->Frames(5);
    EXPECT_EQ(result.storyEnds, 1);
    EXPECT_EQ(Story(), nullptr);
}

TEST_F(StoryDialog, ThePowerUpTutorialPressesTheHighlightedButtonsAndGoesOnToClosingWhenThePurchaseFails) {
    for (const bool points : {true, false}) {
        TutorialResultFixture& result = OpenOverResult(1, 1);
        result.pointsEnough = points;
        StageStartStoryScript& story = *Story();
        // Skip lands on the tutorial's title line, which cannot be skipped.
        story.SkipButtonOn();
        EXPECT_EQ(story.SetumeiNo, 11);
        EXPECT_FALSE(story.SkipObj->ActiveSelf());
        EXPECT_EQ(story.BackImage->color, (eng::Color{0, 0, 0, 0.86f}));
        EXPECT_STREQ(BackName(), "story.tap");
        story.OnTap();  // completes
        story.OnTap();  // line 12
        story.OnTap();
        story.OnTap();  // line 13: waits for the power-up button
        ASSERT_EQ(story.SetumeiNo, 13);
        EXPECT_TRUE(story.SpecialLine());
        EXPECT_STREQ(BackName(), "story.kyouka");
        story.OnTap();  // completes the typing only
        story.OnTap();
        EXPECT_EQ(story.SetumeiNo, 13);
        EXPECT_FALSE(story.TouchLabelObj->ActiveSelf());
        host->Frames(1);
        // The highlight sits on the real button.
        const eng::RectF mark = story.TutoKyoukaObj->GetComponent<eng::RectTransform>()->PixelRect();
        const eng::RectF button = World().Find("PowerUpButton")->GetComponent<eng::RectTransform>()->PixelRect();
        EXPECT_NEAR(mark.x + mark.w / 2, button.x + button.w / 2, 1.0f);
        EXPECT_NEAR(mark.y + mark.h / 2, button.y + button.h / 2, 1.0f);
        if (points) SaveShotIfAsked("story_tutorial_highlight");
        ASSERT_TRUE(Click("/DialogCanvas/StoryDialog/TutoKyouka"));
        EXPECT_EQ(result.opened, 1);
        EXPECT_EQ(story.SetumeiNo, 14);
        EXPECT_FALSE(story.TutoKyoukaObj->ActiveSelf());
        EXPECT_TRUE(story.TutoPowerUpObj->ActiveSelf());
        story.OnTap();
        Back();  // the back key presses the highlighted button
        EXPECT_EQ(result.bought, points ? 1 : 0);
        EXPECT_EQ(story.SetumeiNo, points ? 15 : 17) << points;
        while (story.SetumeiNo < 17) {
            story.OnTap();
            story.OnTap();
        }
        story.OnTap();
        story.TutoModoruButtonOn();
        EXPECT_EQ(result.closed, 1);
        EXPECT_EQ(story.SetumeiNo, 18);
        story.OnTap();
        story.OnTap();
        EXPECT_EQ(result.storyEnds, 1);
        EXPECT_EQ(test::TraceLines::Count("tutorial press=kyouka"), 1);
        EXPECT_EQ(test::TraceLines::Count("tutorial press=close"), 1);
        host.reset();
        test::TraceLines::Clear();
    }
}

}  // namespace
}  // namespace kz
