// Coming back to the game on the title screen: the first return belongs to the start, the next
// offers the web page, later ones the house banner, and only when every check holds.
#include <gtest/gtest.h>

#include "run/GameManagerScript.h"
#include "screens/TitleManagerScript.h"
#include "tests/screens/ScreenKit.h"

namespace kz {
namespace {

using ResumeDialog = test::ScreenGame;

TEST_F(ResumeDialog, TheFirstReturnIsIgnoredTheSecondOffersTheWebPageLaterOnesTheBanner) {
    Open();
    Show("TitleScene");
    Data().GameData.PlayCt = 1;
    GameManagerScript& gm = *GameManagerScript::Instance();
    EXPECT_EQ(gm.FirstKidouSt, 2);
    const int expected[] = {1, 0, 0, 0};  // FirstKidouSt after each return
    const char* close[] = {nullptr, "DialogCanvas/WebViewDialog/Panel/WebCloseButton", "DialogCanvas/CustomBannerDialog/BannerCloseButton",
                           "DialogCanvas/CustomBannerDialog/BannerCloseButton"};
    for (int i = 0; i < 4; ++i) {
        Leave();
        EXPECT_EQ(gm.FirstKidouSt, expected[i]) << i;
        if (!close[i]) continue;
        EXPECT_EQ(World().GetTime().timeScale, 0) << i;
        ASSERT_TRUE(Click(close[i])) << i;
        host->Frames(2);
        EXPECT_EQ(World().GetTime().timeScale, 1) << i;
    }
    EXPECT_EQ(test::TraceLines::Count("resume dialog=web"), 1);
    EXPECT_EQ(test::TraceLines::Count("resume dialog=banner"), 2);
}

TEST_F(ResumeDialog, NothingIsOfferedWhenACheckFails) {
    struct Case {
        const char* why;
        std::function<void(ResumeDialog&)> setUp;
        bool webWaitLeftSet;
    };
    const Case cases[] = {
        {"no run finished yet", [](ResumeDialog& t) { t.Data().GameData.PlayCt = 0; }, false},
        {"back from an outside page", [](ResumeDialog& t) { t.Data().WebWaitFlg = true; }, false},
        {"a run paused", [](ResumeDialog& t) { t.Data().RunPauseFlg = true; }, false},
        {"the banner already open", [](ResumeDialog& t) { t.Data().CustomBannerDialogFlg = true; }, false},
        {"the title locked", [](ResumeDialog& t) { t.World().FindObjectOfType<TitleManagerScript>()->ButtonLock = true; }, false},
    };
    for (const Case& c : cases) {
        Open();
        Show("TitleScene");
        Data().GameData.PlayCt = 1;
        GameManagerScript::Instance()->FirstKidouSt = 1;
        c.setUp(*this);
        test::TraceLines::Clear();
        Leave();
        EXPECT_EQ(test::TraceLines::Count("resume dialog="), 0) << c.why;
        EXPECT_EQ(Data().WebWaitFlg, c.webWaitLeftSet) << c.why;  // the flag is consumed by that return
        host.reset();
    }
}

}  // namespace
}  // namespace kz
