// The title's list of stories seen and its reading dialog, opened from the settings dialog.
#include <gtest/gtest.h>

#include "audio/SoundManager.h"
#include "engine/ui/Label.h"
#include "run/GameManagerScript.h"
#include "screens/GTextDataScript.h"
#include "screens/SettingDialogScript2.h"
#include "screens/StorySelectBarScript.h"
#include "screens/StorySelectScript.h"
#include "screens/YomikaesiStoryScript.h"
#include "tests/screens/ScreenKit.h"

namespace kz {
namespace {

// Checks which stories can be reread, where reading one ends, and how its buttons and the back key
// lead from one dialog to another. OpenList sets the story number reached, shows the title again
// and clicks through to the list. The lookups search the world anew on each call, so nothing is
// held across dialogs that open and close. Each test calls OpenList first: List() and Reading()
// give null when there is no such object, and Bars() and Entries() use the list unchecked.
class StoryReread : public test::ScreenGame {
protected:
    void OpenList(int story_clear_no, int width = 1136, int height = 640) {
        Open(width, height);
        host->Start("TitleScene");
        host->Frames(2);
        Data().GameData.StoryClearNo = story_clear_no;
        Show("TitleScene");
        ASSERT_TRUE(Click("/Canvas/MenuButton"));
        ASSERT_TRUE(Click("/DialogCanvas/SettingDialog2/Panel/Story"));
        ASSERT_NE(List(), nullptr);
    }
    // Passing true finds the list even while it is hidden behind the reading dialog, so null here
    // means it is gone, not merely inactive.
    StorySelectScript* List() { return World().FindObjectOfType<StorySelectScript>(true); }
    YomikaesiStoryScript* Reading() { return World().FindObjectOfType<YomikaesiStoryScript>(); }
    std::vector<StorySelectBarScript*> Bars() {
        std::vector<StorySelectBarScript*> bars;
        List()->GetNode().GetComponentsInChildren(bars, true);
        return bars;
    }
    std::vector<int> Entries() {
        std::vector<int> out;
        for (auto* b : Bars()) out.push_back(b->StoryNo);
        return out;
    }
    /// Taps through the reading dialog until its end buttons show.
    void ReadToTheEnd() {
        // The cap of 400 taps ends the loop if the close button never shows; the checks after it
        // then fail instead of the test hanging.
        for (int i = 0; i < 400 && Reading() && !Reading()->CloseButtonObj->ActiveSelf(); ++i) Reading()->OnTap();
    }
};

std::vector<int> Range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

TEST_F(StoryReread, TheListShowsTheStoriesSeenWithoutTheSecondRunsPageAndTheNextButtonRules) {
    struct Case {
        int storyClearNo;
        std::vector<int> entries;
        std::vector<int> withNext;
    };
    // Range includes both ends, so this is 35 numbers; erasing index 2 drops story 2 and leaves
    // 34.
    std::vector<int> all = Range(0, 34);
    all.erase(all.begin() + 2);
    // Story 34 is the last one, so it is an entry but has no next button.
    std::vector<int> allNext = Range(0, 33);
    allNext.erase(allNext.begin() + 2);
    const Case cases[] = {
        {0, {}, {}}, {2, {0, 1}, {0}}, {3, {0, 1}, {}}, {4, {0, 1, 3}, {0, 1}}, {35, all, allNext},
    };
    for (const Case& c : cases) {
        OpenList(c.storyClearNo);
        EXPECT_EQ(Entries(), c.entries) << c.storyClearNo;
        EXPECT_EQ(List()->NonStoryTextObj->ActiveSelf(), c.entries.empty()) << c.storyClearNo;
        std::vector<int> withNext;
        for (const int s : c.entries)
            if (YomikaesiStoryScript::NextOffered(s, c.storyClearNo)) withNext.push_back(s);
        EXPECT_EQ(withNext, c.withNext) << c.storyClearNo;
        if (c.storyClearNo == 35) {
            // Story 2 has no bar, so from position 2 on a bar stands one below its story number:
            // position 5 holds story 6.
            EXPECT_EQ(Bars()[5]->StoryText->text, GTextDataScript::StoryTitle[6]);
            SaveShotIfAsked("storylist");
        }
        host.reset();
    }
}

TEST_F(StoryReread, ReadingStoryOneStopsBeforeTheTutorialAndItsNextButtonLeadsPastTheSecondRunsPage) {
    // At 4 the bars are stories 0, 1 and 3, so index 1 is story 1, and story 3 is there for its
    // next button to reach.
    OpenList(4);
    // Two quick presses open one reading dialog.
    Bars()[1]->Button0();
    Bars()[1]->Button0();
    host->Frames(1);
    std::vector<YomikaesiStoryScript*> open;
    World().Find("DialogCanvas")->GetComponentsInChildren(open);
    EXPECT_EQ(open.size(), 1u);
    EXPECT_FALSE(List()->GetNode().ActiveSelf());
    EXPECT_EQ(Reading()->ViewClearNo, 1);
    EXPECT_STREQ(GameManagerScript::Instance()->BackButtonAction.Name(), "story.close");
    host->Frames(40);
    SaveShotIfAsked("storyread_typing");
    ReadToTheEnd();
    // Lines count from 0 and story 1's tutorial text begins at 11, so 10 is the last spoken line.
    EXPECT_EQ(Reading()->SetumeiNo, 10);
    EXPECT_TRUE(Reading()->NextButtonObj->ActiveSelf());
    EXPECT_EQ(Reading()->CloseButtonObj->LocalPosition().x, YomikaesiStoryScript::kCloseButtonX);
    SaveShotIfAsked("storyread_end");
    ASSERT_TRUE(Click("/DialogCanvas/StoryRead/Next"));
    EXPECT_EQ(Reading()->ViewClearNo, 3);
    EXPECT_EQ(Reading()->SetumeiNo, 0);
    EXPECT_TRUE(Reading()->SkipObj->ActiveSelf());
    // Skip shows the last line; story 3 is the last seen: no next button, close in the middle.
    Reading()->SkipButtonOn();
    EXPECT_EQ(Reading()->TextMesh->text, GTextDataScript::GetStory_Text(3, GTextDataScript::LineCountOf(3) - 1));
    EXPECT_FALSE(Reading()->NextButtonObj->ActiveSelf());
    EXPECT_EQ(Reading()->CloseButtonObj->LocalPosition().x, 0.0f);
    // Closing (the back key) shows the list again at the music's half volume.
    Back();
    EXPECT_EQ(Reading(), nullptr);
    EXPECT_TRUE(List()->GetNode().ActiveSelf());
    EXPECT_FLOAT_EQ(SoundManager::Instance()->volume.BGM, 0.5f);
    EXPECT_STREQ(GameManagerScript::Instance()->BackButtonAction.Name(), "storylist.close");
    // Closing the list brings the settings dialog back.
    Back();
    host->Frames(1);
    EXPECT_EQ(List(), nullptr);
    EXPECT_NE(World().FindObjectOfType<SettingDialogScript2>(), nullptr);
}

TEST_F(StoryReread, SkippingStoryOneLandsOnLineTen) {
    OpenList(2);
    Bars()[1]->Button0();
    host->Frames(2);
    // Story 1 has lines beyond 10, so a skip to the very last line would land in the tutorial
    // text; it has to stop where tapping does.
    Reading()->SkipButtonOn();
    EXPECT_EQ(Reading()->SetumeiNo, 10);
    EXPECT_EQ(Reading()->TextMesh->text, GTextDataScript::GetStory_Text(1, 10));
    EXPECT_FALSE(Reading()->NextButtonObj->ActiveSelf());  // story 2 is not an episode
    EXPECT_TRUE(Reading()->CloseButtonObj->ActiveSelf());
}

}  // namespace
}  // namespace kz
