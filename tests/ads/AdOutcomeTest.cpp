// The offline ad networks behind the result screen's video offer and the full-screen ad before
// the title: what each setting of --ads gives, and the sound coming back after each.
#include <gtest/gtest.h>

#include "ads/AdCardScript.h"
#include "ads/OfflineAdNetwork.h"
#include "tests/screens/ResultKit.h"

namespace kz {
namespace {

using test::TraceLines;

constexpr const char* kWatch = "DialogCanvas/DougaDialog/Panel/Button2";

class AdOutcome : public test::ResultGame {
protected:
    /// The third play's result screen, best 1,000, with the networks set to `fill`.
    void EnterWith(AdFill fill, bool savedMute = false) {
        AdManager::SetStandIn(fill, 5);
        Enter([&](PlayerDataManagerScript& p) {
            p.GameData.PlayCt = 3;
            p.GameData.MaxPoint = 1000;
            p.GameData.SoundMute = savedMute;
            p.GameData.MovieMitaCt = 0;
            p.AddPoint(Decimal::Max().Negated());  // the folder's save carries over from the case before
        });
    }
    AdCardScript* Video() { return AdManager::Instance()->ShowingCard(AdKind::Video); }
    /// Lets the video run `seconds`, then presses its close button.
    void WatchAndClose(float seconds) {
        ASSERT_TRUE(FramesUntil([&] { return Video() && Video()->Elapsed() >= seconds && Video()->CanClose(); }, 1200));
        ASSERT_TRUE(ClickNode(&Video()->CloseButton->GetNode()));
    }
    int64_t Balance() { return std::stoll(Data().GameData.Point.ToString()); }
};

TEST_F(AdOutcome, TheVideoPaysOnlyWhenWatchedToTheEnd) {
    struct Case {
        AdFill fill;
        float watch;      // seconds before closing; < 0: it never shows
        bool offered, paid;
        const char* event;
    };
    const Case cases[] = {
        {AdFill::Ok, 15.1f, true, true, "event=finished"},
        {AdFill::Ok, 3, true, false, "event=skipped"},  // closed early
        {AdFill::Skip, 15.1f, true, false, "event=skipped"},
        {AdFill::Fail, -1, true, false, "event=failed"},
        {AdFill::None, -1, false, false, nullptr},
    };
    for (const Case& c : cases) {
        const int fill = static_cast<int>(c.fill);
        EnterWith(c.fill);
        EXPECT_EQ(OpenPopup() == "DougaDialog", c.offered) << fill;
        EXPECT_EQ(Visible("Canvas/Prezent"), false) << fill;  // hidden while offered, or never shown
        if (!c.offered) {
            host.reset();
            continue;
        }
        ASSERT_NE(World().Find("DialogCanvas/DougaDialog/Panel/Setumei")->GetComponent<eng::Label>()->text.find("1,500"), std::string::npos);
        ASSERT_TRUE(Click(kWatch));
        if (c.watch >= 0) {
            EXPECT_TRUE(Muted()) << fill;
            // The secondary network plays it: the first look at the offer made it ready.
            EXPECT_TRUE(AdManager::Instance()->Secondary().Showing(AdKind::Video)) << fill;
            EXPECT_FALSE(AdManager::Instance()->Primary().Showing(AdKind::Video)) << fill;
            EXPECT_TRUE(Result()->CheckButton()) << fill;
            WatchAndClose(c.watch);
        }
        host->Frames(2);
        EXPECT_EQ(TraceLines::Count(c.event), 1) << fill;
        EXPECT_FALSE(Muted()) << fill;
        EXPECT_EQ(Balance(), c.paid ? 1500 : 0) << fill;
        EXPECT_EQ(TraceLines::Count("reward points=1500"), c.paid ? 1 : 0) << fill;
        EXPECT_EQ(Data().GameData.MovieMitaCt, c.paid ? 1 : 0) << fill;
        // Unpaid: the connection-error popup, and the present comes back for another try.
        EXPECT_EQ(OpenPopup() == "OKDialog", !c.paid) << fill;
        EXPECT_EQ(TraceLines::Count("title=通信異常"), c.paid ? 0 : 1) << fill;
        if (!c.paid) ASSERT_TRUE(Click("DialogCanvas/OKDialog/Panel/Button1"));
        EXPECT_EQ(Visible("Canvas/Prezent"), !c.paid) << fill;
        EXPECT_FALSE(Result()->CheckButton()) << fill;
        host.reset();
    }
}

TEST_F(AdOutcome, TheFifthPaidVideoAsksForTheReviewAgain) {
    AdManager::SetStandIn(AdFill::Ok, 5);
    Enter([](PlayerDataManagerScript& p) {
        p.GameData.PlayCt = 3;
        p.GameData.MaxPoint = 1000;
        p.GameData.MovieMitaCt = 4;
        p.GameData.ReviewCt = -1;
    });
    ASSERT_TRUE(Click(kWatch));
    WatchAndClose(15.1f);
    host->Frames(2);
    EXPECT_EQ(Data().GameData.MovieMitaCt, 5);
    EXPECT_EQ(Data().GameData.ReviewCt, 0);
}

TEST_F(AdOutcome, TheTitleButtonShowsAFullScreenAdFirstAndTheSoundComesBack) {
    struct Case {
        AdFill fill;
        bool savedMute, shown;
    };
    const Case cases[] = {
        {AdFill::Ok, false, true}, {AdFill::Ok, true, true}, {AdFill::None, false, false}, {AdFill::Fail, false, false},
    };
    for (const Case& c : cases) {
        const int fill = static_cast<int>(c.fill);
        AdManager::SetStandIn(c.fill, 5);
        Enter([&](PlayerDataManagerScript& p) { p.GameData.SoundMute = c.savedMute; });
        SoundManager::Instance()->SoundMute(c.savedMute);
        ASSERT_TRUE(Click("Canvas/TitleButton"));
        if (c.shown) {
            ASSERT_TRUE(FramesUntil([] { return AdManager::Instance()->ShowingCard(AdKind::Interstitial) != nullptr; }, 120)) << fill;
            EXPECT_TRUE(Muted()) << fill;
            host->Frames(200);
            EXPECT_EQ(Scene(), "ResultScene") << fill;  // the screen waits for the ad
            ASSERT_TRUE(UntilAdClosed()) << fill;
        }
        ASSERT_TRUE(UntilScene("TitleScene")) << fill;
        EXPECT_EQ(Muted(), c.savedMute) << fill;
        EXPECT_EQ(TraceLines::Count("ad kind=interstitial event=show"), c.shown ? 1 : 0) << fill;
        EXPECT_FALSE(Data().ZenmenKoukouFlg) << fill;
        host.reset();
    }
}

}  // namespace
}  // namespace kz

namespace kz {
namespace {

using PrimaryVideo = test::ResultGame;

TEST_F(PrimaryVideo, PlaysWhenTheSecondaryIsNotReadyAndEndsUnpaidWhenClosedEarly) {
    Open();
    Show("TitleScene");  // nothing has looked for a video yet: the secondary is not initialised
    AdManager& ads = *AdManager::Instance();
    ASSERT_FALSE(ads.Secondary().Initialized());
    ads.MovieRewardPlay();
    host->Frames(1);
    EXPECT_TRUE(ads.Primary().Showing(AdKind::Video));
    EXPECT_TRUE(ads.Secondary().Initialized());  // ready for the next one
    EXPECT_TRUE(ads.DougaStartFlg);
    EXPECT_FALSE(Data().DougaClose);
    ASSERT_TRUE(ClickNode(&ads.ShowingCard(AdKind::Video)->CloseButton->GetNode()));
    EXPECT_TRUE(Data().DougaClose);
    EXPECT_FALSE(Data().DougaOK);
    EXPECT_FALSE(ads.DougaStartFlg);
    EXPECT_TRUE(ads.Primary().Ready(AdKind::Video));  // loaded again
    EXPECT_TRUE(Data().WebWaitFlg);
}

}  // namespace
}  // namespace kz
