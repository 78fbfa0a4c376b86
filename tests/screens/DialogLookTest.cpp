// Every dialog of the title screen draws at the reference size and at full HD. With
// KZ_SCREENS_SHOTS set to a folder, each frame is also written there as a PNG to look at.
#include <gtest/gtest.h>

#include <cstdlib>

#include "screens/AsobikataScript.h"
#include "screens/PopupScript.h"
#include "screens/TitleManagerScript.h"
#include "tests/screens/ScreenKit.h"

namespace kz {
namespace {

// Drives one headless game per window size through the title screen, opening dialogs first by
// clicks and then straight from their templates. Each stop ends in a shot that lets the screen run
// on and then checks the number of draw commands, not the picture. The steps build on each other:
// a click needs the dialog before it to be open or backed out of.
class DialogLook : public test::ScreenGame {
protected:
    // The check passes from 6 commands up. A failed one leaves only this function, so the caller
    // goes on to its next step. "title" at width 1136 is saved as title_1136.png.
    void Shoot(const std::string& name, int w) {
        host->Frames(40);
        ASSERT_GT(host->Renderer().LastFrame().Commands().size(), 5u) << name;
        if (const char* dir = std::getenv("KZ_SCREENS_SHOTS")) {
            std::string error;
            EXPECT_TRUE(host->Renderer().SaveScreenshot(std::string(dir) + "/" + name + "_" + std::to_string(w) + ".png", &error)) << error;
        }
    }
};

TEST_F(DialogLook, EachDialogDrawsAtBothSizes) {
    for (const auto [w, h] : {std::pair{1136, 640}, std::pair{1920, 1080}}) {
        Open(w, h);
        host->Renderer().KeepFrames(true);
        host->World().Scenes().LoadScene("TitleScene");
        host->Frames(1);
        Data().GameData.StoryClearNo = 35;
        *Data().GameData.ChStageClearNo = {3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        // Loaded a second time so that the title starts with the progress set just above.
        host->World().Scenes().LoadScene("TitleScene");
        Shoot("title", w);
        ASSERT_TRUE(Click("/Canvas/TouchArea"));
        Shoot("modesel", w);
        ASSERT_TRUE(Click("/DialogCanvas/ModeSelDialog/Panel/Button2"));
        Shoot("chsel", w);
        Back();
        ASSERT_TRUE(Click("/Canvas/MenuButton"));
        Shoot("settings", w);
        Back();
        ASSERT_TRUE(Click("/Canvas/LineButton"));
        Shoot("line", w);
        Back();
        for (const char* tpl : {"Dialogs/SettingDialog", "Dialogs/OKDialog", "Dialogs/TwoButtonDialog", "Dialogs/ThreeButtonDialog"}) {
            eng::Node& node = World().Instantiate(*World().GetResources().Load<eng::Template>(tpl), World().Find("DialogCanvas"));
            // A template without a PopupScript is shot as it was instantiated.
            if (auto* popup = node.GetComponent<PopupScript>()) popup->SetDialog("お知らせ", "ここにメッセージが入ります。\n二行目です。", "", "", "", 30);
            Shoot(node.Name(), w);
            World().Destroy(node);
            host->Frames(1);
        }
        eng::Node& howto = World().Instantiate(*World().GetResources().Load<eng::Template>("Dialogs/HowToDialog"), World().Find("DialogCanvas"));
        for (int page = 0; page < AsobikataScript::kPageCount; ++page) {
            Shoot("howto" + std::to_string(page), w);
            // Next is pressed after pages 0 to 3 only; the 4 is fixed here, so it has to be kept
            // in step with kPageCount.
            if (page < 4) howto.GetComponent<AsobikataScript>()->NextButtonOn();
        }
        // Ends this size's game, how-to dialog included, before the next pass opens its own; node
        // references from this pass must not outlive it.
        host.reset();
    }
}

}  // namespace
}  // namespace kz
