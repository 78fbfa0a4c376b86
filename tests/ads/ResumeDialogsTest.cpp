// The web page and house-banner dialogs offered on a return to the game: what closing them
// restores, and that a dialog dying with its screen still gives the time back.
#include <gtest/gtest.h>

#include "ads/CustomBannerScript.h"
#include "ads/WebViewScript.h"
#include "run/GameManagerScript.h"
#include "screens/TitleManagerScript.h"
#include "tests/screens/ResultKit.h"

namespace kz {
namespace {

using test::TraceLines;

TEST(WebMargins, ComeFromThePageAreasCorners) {
    // A page area at the centre of a 1280 × 720 screen, corners as screen points (y up).
    EXPECT_EQ(MarginsFor({240, 600}, {1040, 120}, {1280, 720}), (WebMargins{240, 120, 240, 120}));
    EXPECT_EQ(MarginsFor({0, 720}, {1280, 0}, {1280, 720}), (WebMargins{0, 0, 0, 0}));
}

class ResumeDialogs : public test::ResultGame {
protected:
    /// The result screen, unlocked, with the next return offering `web` (else the house banner).
    void Offer(bool web) {
        Enter([](PlayerDataManagerScript& p) { p.GameData.PlayCt = 2; });
        GameManagerScript::Instance()->FirstKidouSt = web ? 1 : 0;
        Data().WebWaitFlg = false;
        ASSERT_FALSE(Result()->CheckButton());
    }
    bool BannerUp() { return AdManager::Instance()->BannerShowing(); }
};

TEST_F(ResumeDialogs, ClosingGivesBackWhatTheDialogTook) {
    struct Case {
        bool web;
        bool byBackKey;
        const char* closeButton;
    };
    const Case cases[] = {
        {true, false, "DialogCanvas/WebViewDialog/Panel/WebCloseButton"},
        {true, true, nullptr},
        {false, false, "DialogCanvas/CustomBannerDialog/BannerCloseButton"},
        {false, true, nullptr},
    };
    for (const Case& c : cases) {
        Offer(c.web);
        ASSERT_TRUE(BannerUp());
        Leave();
        EXPECT_EQ(World().GetTime().timeScale, 0) << c.web;
        EXPECT_FALSE(BannerUp()) << c.web;
        EXPECT_TRUE(c.web ? Data().MyWebDialogFlg : Data().CustomBannerDialogFlg) << c.web;
        if (!c.web) EXPECT_NE(AdManager::Instance()->ShowingCard(AdKind::MediumRect), nullptr);
        if (c.web) EXPECT_NE(TraceLines::Count("webview open=pages/maker.txt margins="), 0);
        if (c.byBackKey) Back();
        else ASSERT_TRUE(Click(c.closeButton)) << c.web;
        host->Frames(3);
        EXPECT_EQ(World().GetTime().timeScale, 1) << c.web;
        EXPECT_FALSE(Data().MyWebDialogFlg || Data().CustomBannerDialogFlg) << c.web;
        EXPECT_TRUE(BannerUp()) << c.web;
        EXPECT_EQ(AdManager::Instance()->ShowingCard(AdKind::MediumRect), nullptr) << c.web;
        EXPECT_FALSE(Result()->DialogOpen()) << c.web;
        // The back key does again what it did before: it leads to the title.
        EXPECT_STREQ(GameManagerScript::Instance()->BackButtonAction.Name(), "title") << c.web;
        host.reset();
    }
}

TEST_F(ResumeDialogs, TheWebPageClosesWhenTheGameComesBackToTheFront) {
    Offer(true);
    Leave();
    ASSERT_TRUE(Data().MyWebDialogFlg);
    Leave();  // back from a link the page opened
    host->Frames(3);
    EXPECT_FALSE(Data().MyWebDialogFlg);
    EXPECT_EQ(World().GetTime().timeScale, 1);
    EXPECT_EQ(TraceLines::Count("resume dialog=banner"), 0);  // no second dialog over it
}

TEST_F(ResumeDialogs, ADialogThatDiesWithItsScreenStillGivesTheTimeBack) {
    for (bool web : {true, false}) {
        Offer(web);
        Leave();
        ASSERT_EQ(World().GetTime().timeScale, 0);
        // The screen goes away under the open dialog.
        World().Scenes().LoadScene("TitleScene");
        host->Frames(60);
        EXPECT_EQ(World().GetTime().timeScale, 1) << web;
        EXPECT_FALSE(Data().MyWebDialogFlg || Data().CustomBannerDialogFlg) << web;
        EXPECT_EQ(AdManager::Instance()->ShowingCard(AdKind::MediumRect), nullptr) << web;
        // The title's opening fade ends and unlocks it.
        EXPECT_FALSE(World().FindObjectOfType<TitleManagerScript>()->CheckButton()) << web;
        host.reset();
    }
}

TEST_F(ResumeDialogs, NoneIsOfferedWhileTheResultScreenIsLocked) {
    Offer(true);
    Result()->ButtonLock = true;
    Leave();
    EXPECT_EQ(TraceLines::Count("resume dialog="), 0);
    EXPECT_EQ(World().GetTime().timeScale, 1);
}

}  // namespace
}  // namespace kz
