// The title screen's choices and its dialogs, driven through clicks at their places on screen.
#include <gtest/gtest.h>

#include "audio/SoundManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "run/GameManagerScript.h"
#include "screens/AsobikataScript.h"
#include "screens/ChStageButtonScript.h"
#include "screens/ChallengeSelDialogScript.h"
#include "screens/PopupScript.h"
#include "screens/TitleManagerScript.h"
#include "tests/screens/ScreenKit.h"

namespace kz {
namespace {

// Drives the title scene through its buttons and the back key, and checks the outcome in the
// world's objects, the saved data and the trace lines. ShowTitle fills in the record between two
// loads of the scene, so that the second load starts from it. Within a test the trace counts add
// up until TraceLines::Clear, which matters wherever the same line is counted again. ButtonLock
// links the title to its dialogs: an open one holds it, and closing has to release it before the
// title's buttons work again. Tests that start over with another record drop the host first.
class TitleDialogs : public test::ScreenGame {
protected:
    // setUp may be left out, which keeps the record as it is. The 45 frames after the second load
    // let the opening fade pass, so that clicks reach the buttons.
    void ShowTitle(std::function<void(GameDataClass&)> setUp = {}) {
        Open();
        host->World().Scenes().LoadScene("TitleScene");
        host->Frames(1);
        if (setUp) setUp(Data().GameData);
        host->Frames(1);
        host->World().Scenes().LoadScene("TitleScene");  // again, with the record set up
        host->Frames(45);
    }
    TitleManagerScript& Title() { return *World().FindObjectOfType<TitleManagerScript>(); }
    ChallengeSelDialogScript* ChSel() { return World().FindObjectOfType<ChallengeSelDialogScript>(); }
    // Gives one character per star, in order: '.' when the sprite's path contains star_black,
    // otherwise '*', so one level cleared out of three reads "*..". The challenge select must be
    // open, as ChSel() is used unchecked.
    std::string StarsOf(int challenge) {
        std::string s;
        for (const auto& star : ChSel()->ChButtonSc[static_cast<size_t>(challenge)]->StarImage)
            s += star->sprite.path.find("star_black") != std::string::npos ? "." : "*";
        return s;
    }
};

TEST_F(TitleDialogs, StartPlaysNormallyUntilTheStoryIsFinishedThenAsksForTheMode) {
    for (const int story : {34, 35}) {
        ShowTitle([story](GameDataClass& g) { g.StoryClearNo = story; });
        ASSERT_TRUE(Click("/Canvas/TouchArea"));
        host->Frames(2);
        // At 34 the touch goes straight to loading with no popup; at 35 it loads nothing yet and
        // opens a popup instead.
        EXPECT_EQ(World().Scenes().IsLoading(), story == 34) << story;
        EXPECT_EQ(World().FindObjectOfType<PopupScript>() != nullptr, story == 35) << story;
        host.reset();
    }
}

TEST_F(TitleDialogs, ModeSelectLeadsToTheChallengeSelectShowingOpenChallengesAndStars) {
    ShowTitle([](GameDataClass& g) {
        g.StoryClearNo = 35;
        *g.ChStageClearNo = {3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    });
    // The back key closes the mode select as its close button would.
    ASSERT_TRUE(Click("/Canvas/TouchArea"));
    Back();
    EXPECT_EQ(test::TraceLines::Count("back action=modesel.close"), 1);
    // The popup reports its buttons from 0 while their nodes are named from 1: the back key gives
    // 2, and the node Button2, clicked further down, gives 1.
    EXPECT_EQ(test::TraceLines::Count("popup close=ModeSelDialog button=2"), 1);
    EXPECT_FALSE(Title().ButtonLock);
    EXPECT_STREQ(GameManagerScript::Instance()->BackButtonAction.Name(), "quit");
    ASSERT_TRUE(Click("/Canvas/TouchArea"));
    // The trace is not cleared in between, so the second opening brings the count to 2.
    EXPECT_EQ(test::TraceLines::Count("popup open=ModeSelDialog"), 2);
    ASSERT_TRUE(Click("/DialogCanvas/ModeSelDialog/Panel/Button2"));
    EXPECT_EQ(test::TraceLines::Count("popup close=ModeSelDialog button=1"), 1);
    ASSERT_NE(ChSel(), nullptr);
    host->Frames(1);
    // With 3, 1 and 0 levels cleared, challenges 0 to 2 show: a single cleared level in challenge
    // 1 is enough for challenge 2 to appear, while 3 to 15 stay hidden.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(ChSel()->ChButtonSc[static_cast<size_t>(i)]->GetNode().ActiveSelf(), i <= 2) << i;
    EXPECT_EQ(StarsOf(0), "***");
    EXPECT_EQ(StarsOf(1), "*..");
    EXPECT_EQ(StarsOf(2), "...");
    // The back key closes it (and gives the back key back to quitting).
    Back();
    EXPECT_EQ(ChSel(), nullptr);
    EXPECT_STREQ(GameManagerScript::Instance()->BackButtonAction.Name(), "quit");
    EXPECT_FALSE(Title().ButtonLock);
}

TEST_F(TitleDialogs, AChallengeIsPlayedAtItsFirstUnclearedLevelAndReportedOnce) {
    struct Case {
        int challenge, level;
    };
    // The level counts from 0, so it equals the number of levels cleared: 1 for challenge 1 and 0
    // for challenge 2. Challenge 0 has all three cleared and no level 3 to go to, so it is played
    // at its last, level 2.
    for (const Case c : {Case{1, 1}, Case{2, 0}, Case{0, 2}}) {
        ShowTitle([](GameDataClass& g) {
            g.StoryClearNo = 35;
            *g.ChStageClearNo = {3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        });
        Data().ChallengeNo = 0;  // back from a challenge run: the select opens at once
        host->World().Scenes().LoadScene("TitleScene");
        host->Frames(45);
        ASSERT_NE(ChSel(), nullptr);
        // Drops the lines left by loading the title, so the counts below cover only the presses
        // and what follows from them.
        test::TraceLines::Clear();
        const std::string button = "/DialogCanvas/ChSelDialog/Panel/Ch" + std::to_string(c.challenge);
        ASSERT_TRUE(Click(button));
        ChSel()->ButtonChOn(c.challenge);  // a second press (the fade now covers the buttons) is refused
        EXPECT_EQ(test::TraceLines::Count("button name=challenge" + std::to_string(c.challenge) + " locked=0"), 1);
        EXPECT_EQ(test::TraceLines::Count("button name=challenge" + std::to_string(c.challenge) + " locked=1"), 1);
        EXPECT_EQ(Data().ChallengeNo, c.challenge);
        EXPECT_EQ(Data().ChallengeLv, c.level);
        ASSERT_TRUE(UntilScene("ChangeMainScene"));
        // The announcement counts from 1: challenge 1 at level 1 reads "2 - 2".
        EXPECT_EQ(test::TraceLines::Count("announce text=\"チャレンジ " + std::to_string(c.challenge + 1) + " - " +
                                          std::to_string(c.level + 1) + "\""),
                  1);
        host.reset();
    }
}

TEST_F(TitleDialogs, EveryChallengeClearedIsCongratulatedOnceInsteadOfTheSelect) {
    ShowTitle([](GameDataClass& g) {
        g.StoryClearNo = 35;
        *g.ChStageClearNo = std::vector<int32_t>(16, 3);
    });
    // Both passes run in the same game without resetting the host, so the ChallengeClear mark set
    // in the first is still there in the second and the select opens instead of the popup.
    for (const bool first : {true, false}) {
        // Of the 16 challenges 15 is the last, so the title is entered as if coming back from the
        // final one.
        Data().ChallengeNo = 15;
        test::TraceLines::Clear();
        host->World().Scenes().LoadScene("TitleScene");
        host->Frames(45);
        EXPECT_EQ(test::TraceLines::Count("popup open=OKDialog title=全チャレンジクリア"), first ? 1 : 0);
        EXPECT_EQ(ChSel() != nullptr, !first);
        // The popup keeps the title locked past its opening fade, and unlocks it when it closes.
        EXPECT_TRUE(Title().ButtonLock);
        EXPECT_TRUE(Data().GameData.ChallengeClear);
        if (first) {
            ASSERT_TRUE(Click("/DialogCanvas/OKDialog/Panel/Button1"));
            EXPECT_FALSE(Title().ButtonLock);
        }
    }
}

TEST_F(TitleDialogs, APopupReportsOnlyTheFirstOfTwoPressesAndClosesWithoutACallback) {
    ShowTitle();
    for (const bool withCallback : {true, false}) {
        eng::Node& node = World().Instantiate(Title().PreOKDialog, World().Find("DialogCanvas"));
        auto* popup = node.GetComponent<PopupScript>();
        // The callback holds this list by reference, so it is declared outside the callback and
        // outlives the popup's presses.
        std::vector<int> reported;
        if (withCallback) popup->SetButtonCallBack([&reported](int k) { reported.push_back(k); });
        popup->Button0();
        // No frame runs between the two presses, so the popup has to refuse this one itself; only
        // the 0 of the first may be reported.
        popup->Button1();  // the same frame
        host->Frames(1);
        EXPECT_EQ(reported, withCallback ? std::vector<int>{0} : std::vector<int>{});
        EXPECT_EQ(World().FindObjectOfType<PopupScript>(), nullptr);
    }
}

TEST_F(TitleDialogs, TheSoundSwitchMutesSilentlyUnmutesWithAClickAndIsSaved) {
    ShowTitle();
    ASSERT_TRUE(Click("/Canvas/MenuButton"));
    EXPECT_EQ(test::TraceLines::Count("dialog open=SettingDialog2"), 1);
    EXPECT_TRUE(Title().ButtonLock);
    // The label names what the next press will do, so it offers to mute while the sound is on. One
    // pointer serves for both presses because the dialog stays open between them.
    const auto* label = World().Find("/DialogCanvas/SettingDialog2/Panel/Sound/Text")->GetComponent<eng::Label>();
    EXPECT_EQ(label->text, "音を消す");
    ASSERT_TRUE(Click("/DialogCanvas/SettingDialog2/Panel/Sound"));
    EXPECT_EQ(label->text, "音を出す");
    // The switch has to reach both the sound manager, which plays by it, and the game data, which
    // keeps it.
    EXPECT_TRUE(SoundManager::Instance()->volume.Mute);
    EXPECT_TRUE(Data().GameData.SoundMute);
    ASSERT_TRUE(Click("/DialogCanvas/SettingDialog2/Panel/Sound"));
    EXPECT_EQ(label->text, "音を消す");
    EXPECT_FALSE(Data().GameData.SoundMute);
    // The privacy page opens (recorded, headless) and the back key closes the dialog.
    ASSERT_TRUE(Click("/DialogCanvas/SettingDialog2/Panel/Privacy"));
    EXPECT_EQ(test::TraceLines::Count("url open=privacy address=pages/privacy.html"), 1);
    EXPECT_TRUE(Data().WebWaitFlg);
    Back();
    EXPECT_EQ(test::TraceLines::Count("back action=settings.close"), 1);
    EXPECT_EQ(World().Find("SettingDialog2"), nullptr);
    EXPECT_FALSE(Title().ButtonLock);
}

TEST_F(TitleDialogs, TheLineDialogAndTheMoreAppsButtonOpenTheirPages) {
    ShowTitle();
    ASSERT_TRUE(Click("/Canvas/MoreAppsButton"));
    EXPECT_EQ(test::TraceLines::Count("url open=apps address=pages/about.html"), 1);
    EXPECT_FALSE(Title().ButtonLock);
    ASSERT_TRUE(Click("/Canvas/LineButton"));
    // Called directly because a click would be caught by the dialog on top and never reach the
    // lock being checked.
    Title().MenuButtonOn();  // locked while the LINE dialog is open (which covers the screen)
    EXPECT_EQ(test::TraceLines::Count("button name=menu locked=1"), 1);
    ASSERT_TRUE(Click("/DialogCanvas/LineDialog/Panel/Tuika"));
    EXPECT_EQ(test::TraceLines::Count("url open=line"), 1);
    Back();
    EXPECT_EQ(test::TraceLines::Count("dialog close=LineDialog"), 1);
    EXPECT_FALSE(Title().ButtonLock);
}

TEST_F(TitleDialogs, HowToPlayHasFivePagesWithoutBackOnTheFirstOrNextOnTheLast) {
    ShowTitle();
    // Built straight from its template, so the pages are checked without going through the title's
    // buttons.
    eng::Node& node = World().Instantiate(*World().GetResources().Load<eng::Template>("Dialogs/HowToDialog"), World().Find("DialogCanvas"));
    bool closed = false;
    node.GetComponent<AsobikataScript>()->SetCallBackFunc([&closed](bool) { closed = true; });
    host->Frames(1);
    std::string seen;
    // Each page adds two characters, Back then Next, with '-' for a missing button: "-N" for the
    // first, "BN" for the three between and "B-" for the last, ten in all.
    for (int page = 0; page < 5; ++page) {
        seen += World().Find("/DialogCanvas/HowToDialog/Panel/Back") ? "B" : "-";
        seen += World().Find("/DialogCanvas/HowToDialog/Panel/Next") ? "N" : "-";
        // Four clicks lead through five pages; the last page has no Next, so a fifth click would
        // fail the test.
        if (page < 4) {
            ASSERT_TRUE(Click("/DialogCanvas/HowToDialog/Panel/Next"));
        }
    }
    EXPECT_EQ(seen, "-NBNBNBNB-");
    EXPECT_EQ(node.GetComponent<AsobikataScript>()->TitleLabel->text, "アイテム");
    ASSERT_TRUE(Click("/DialogCanvas/HowToDialog/Panel/Close"));
    EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace kz
