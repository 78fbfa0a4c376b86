// The story dialog, a picture page, the tutorial highlight, the story list and the reading
// dialog draw at the reference size and at full HD. With KZ_SCREENS_SHOTS set to a folder, each
// is also written there as a PNG to look at.
#include <gtest/gtest.h>

#include "engine/core/Template.h"
#include "engine/ui/RectTransform.h"
#include "screens/StageStartStoryScript.h"
#include "screens/StorySelectBarScript.h"
#include "tests/screens/ScreenKit.h"

namespace kz {
namespace {

class StoryLook : public test::ScreenGame {
protected:
    void Shoot(const std::string& name, int w) {
        host->Frames(1);
        ASSERT_GT(host->Renderer().LastFrame().Commands().size(), 5u) << name;
        SaveShotIfAsked(name + "_" + std::to_string(w));
    }
    eng::Node& Make(const char* tpl) { return World().Instantiate(*World().GetResources().Load<eng::Template>(tpl), World().Find("DialogCanvas")); }
};

TEST_F(StoryLook, TheStoryScreensDrawAtBothSizes) {
    for (const auto [w, h] : {std::pair{1136, 640}, std::pair{1920, 1080}}) {
        Open(w, h);
        host->Renderer().KeepFrames(true);
        host->Start("TitleScene");
        host->Frames(2);
        Data().GameData.TutorialSt = -1;
        Show("TitleScene");
        // A line of story 5 half typed, then the longest line complete.
        eng::Node& dialog = Make("Dialogs/StoryDialog");
        auto& story = *dialog.GetComponent<StageStartStoryScript>();
        ASSERT_TRUE(story.SetStoryData(5, 5, *World().Find("TitleManager"), false));
        host->Frames(45);
        Shoot("story_typing", w);
        for (int i = 0; i < 9; ++i) story.OnTap();
        Shoot("story_longest", w);
        World().Destroy(dialog);
        // The first run's story at its second picture page.
        eng::Node& first = Make("Dialogs/StoryDialog");
        auto& opening = *first.GetComponent<StageStartStoryScript>();
        ASSERT_TRUE(opening.SetStoryData(0, 0, *World().Find("TitleManager"), true));
        host->Frames(1);
        opening.SkipButtonOn();
        opening.OnTap();
        Shoot("story_page", w);
        World().Destroy(first);
        // The tutorial's highlight on a button at the lower right.
        auto& button = World().CreateNode("PowerUpButton", World().Find("DialogCanvas")).AddComponent<eng::RectTransform>();
        button.anchorMin = button.anchorMax = {1, 0};
        button.anchoredPosition = {-130, 60};
        button.sizeDelta = {220, 90};
        eng::Node& tuto = Make("Dialogs/StoryDialog");
        auto& guide = *tuto.GetComponent<StageStartStoryScript>();
        ASSERT_TRUE(guide.SetStoryData(1, 1, *World().Find("TitleManager"), false));
        host->Frames(1);
        guide.SkipButtonOn();
        for (int i = 0; i < 5; ++i) guide.OnTap();
        EXPECT_EQ(guide.SetumeiNo, 13);
        Shoot("story_highlight", w);
        World().Destroy(tuto);
        World().Destroy(button.GetNode());
        host->Frames(1);  // gone before the next touch
        // The story list and the reading dialog.
        Data().GameData.StoryClearNo = 35;
        ASSERT_TRUE(Click("/Canvas/MenuButton"));
        ASSERT_TRUE(Click("/DialogCanvas/SettingDialog2/Panel/Story"));
        Shoot("storylist", w);
        std::vector<StorySelectBarScript*> bars;
        World().Find("DialogCanvas")->GetComponentsInChildren(bars);
        ASSERT_FALSE(bars.empty());
        bars[3]->Button0();
        host->Frames(60);
        Shoot("storyread", w);
        host.reset();
    }
}

}  // namespace
}  // namespace kz
