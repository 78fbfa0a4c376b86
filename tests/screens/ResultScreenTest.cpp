// The result screen: stories and progress, the present and the review, the face, the reward and
// the lock on its buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/ComponentRegistry.h"
#include "screens/ResultNumbers.h"
#include "tests/screens/ResultKit.h"

namespace kz {
namespace {

using test::TraceLines;

// These tests drive the result screen through whole games: Enter writes save and run values, loads
// the screen and lets frames pass, then a test clicks, presses back or calls the screen script.
// Results are read from four places: the script's fields, the nodes on screen, the trace and the
// files in the data folder. Table tests drop the game with host.reset() after each case, so the
// next Enter starts a new one. The two tests at the end check number helpers and need no game.
class ResultScreen : public test::ResultGame {
protected:
    // Reads the save file into a separate object, so a value changed only in memory cannot pass
    // for a saved one. DeployPlayerData returns true on failure, hence the EXPECT_FALSE.
    GameDataClass OnDisk() {
        GameDataClass g;
        EXPECT_FALSE(Data().DeployPlayerData(Data().getDataFileName(), g));
        return g;
    }
    // The whole event log as one string; a log that does not exist gives an empty string, so
    // searching it finds nothing.
    std::string UsageEvents() {
        std::ifstream in(folder.Path() / "usage-events.jsonl");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(ResultScreen, StageProgressOpensTheStoriesItReaches) {
    struct Case {
        const char* what;
        int tutorialSt, savedStage, reached, reviewCt;
        // The end is exclusive: 1, 2 plays story 1 alone, and 34, 35 plays story 34 alone.
        int storyStart, storyEnd;  // 0, 0: no story
        // A storyClearAfter of 0 means the value is not checked.
        int stageAfter, storyClearAfter;
        bool endPopup;
    };
    const Case cases[] = {
        // The first run: story 1 with the power-up tutorial, no review even at 0, and the stages
        // it got through are kept.
        {"first run", 1, 0, 3, 0, 1, 2, 3, 2, false},
        {"3 to 4: no story", -1, 3, 4, 20, 0, 0, 4, 0, false},
        {"95 to 96: the final episode", -1, 95, 96, 20, 34, 35, 96, 35, true},
        {"96: nothing more", -1, 96, 96, 20, 0, 0, 96, 0, false},
    };
    for (const Case& c : cases) {
        // The log is appended to across cases, so the GameClear of the 95 to 96 case would
        // otherwise still be found in the 96 case, which expects none.
        std::filesystem::remove(folder.Path() / "usage-events.jsonl");
        // Enter calls this after setting its own defaults (TutorialSt -1, ReviewCt 20, PlayCt 2),
        // so the values of the case win.
        Enter([&](PlayerDataManagerScript& p) {
            p.GameData.TutorialSt = c.tutorialSt;
            p.GameData.StageClearNo = c.savedStage;
            p.GameData.ReviewCt = c.reviewCt;
            p.KonkaiClearStageNo = c.reached;
        });
        ResultManagerScript* r = Result();
        ASSERT_NE(r, nullptr) << c.what;
        if (c.storyEnd) {
            EXPECT_EQ(r->StoryStartNo, c.storyStart) << c.what;
            EXPECT_EQ(r->StoryEndNo, c.storyEnd) << c.what;
        } else {
            // With an exclusive end, a start at or past it is an empty range; the exact numbers do
            // not matter.
            EXPECT_GE(r->StoryStartNo, r->StoryEndNo) << c.what;
        }
        const GameDataClass& g = Data().GameData;
        EXPECT_EQ(g.StageClearNo, c.stageAfter) << c.what;
        if (c.storyClearAfter) EXPECT_EQ(g.StoryClearNo, c.storyClearAfter) << c.what;
        if (c.tutorialSt == 1) EXPECT_EQ(g.TutorialSt, 2) << c.what;
        // The progress is on disk before the player can leave.
        EXPECT_EQ(OnDisk().StageClearNo, c.stageAfter) << c.what;
        EXPECT_NE(OpenPopup(), "ReviewDialog") << c.what;
        if (c.endPopup) EndStory();  // the message comes once the final episode has been read
        EXPECT_EQ(OpenPopup() == "OKDialog", c.endPopup) << c.what;
        EXPECT_EQ(TraceLines::Count("popup open=OKDialog title=全ステージクリア"), c.endPopup ? 1 : 0) << c.what;
        EXPECT_EQ(Visible("Canvas/StartButton"), !c.endPopup) << c.what;
        EXPECT_EQ(UsageEvents().find("GameClear") != std::string::npos, c.endPopup) << c.what;
        host.reset();
    }
}

TEST_F(ResultScreen, ThePresentComesEveryThirdPlay) {
    // 0 is a multiple of three too, but a player without a finished play must not get the present.
    for (uint64_t plays : {0, 1, 2, 3, 4, 5}) {
        Enter([&](PlayerDataManagerScript& p) { p.GameData.PlayCt = plays; });
        const bool due = plays == 3;
        EXPECT_EQ(OpenPopup() == "DougaDialog", due) << plays;
        EXPECT_EQ(Result()->Face() == EN_KANJYOU_ICON::GIFT, due) << plays;
        if (due) {
            // Declined: the present button stays for a later try.
            ASSERT_TRUE(Click("DialogCanvas/DougaDialog/Panel/Button1"));
            EXPECT_TRUE(Visible("Canvas/Prezent")) << plays;
        } else {
            EXPECT_FALSE(Visible("Canvas/Prezent")) << plays;
        }
        host.reset();
    }
}

TEST_F(ResultScreen, TheReviewAnswerSetsTheCountdown) {
    struct Case {
        const char* button;  // of the review popup
        const char* answer;
        int reviewCtAfter;
        bool leftForThePage;
    };
    const Case cases[] = {
        {"Button1", "review", -1, true},
        {"Button2", "no", -1, false},
        {"Button3", "later", 10, false},
        {nullptr, "later", 10, false},  // the back key
    };
    for (const Case& c : cases) {
        // A countdown of 0 makes the review due; Enter's default of 20 keeps the popup away from
        // the other tests.
        Enter([](PlayerDataManagerScript& p) { p.GameData.ReviewCt = 0; });
        ASSERT_EQ(OpenPopup(), "ReviewDialog") << c.answer;
        EXPECT_TRUE(Result()->CheckButton());
        if (c.button) ASSERT_TRUE(Click(std::string("DialogCanvas/ReviewDialog/Panel/") + c.button));
        else Back();
        EXPECT_EQ(TraceLines::Count(std::string("review answer=") + c.answer), 1) << c.answer;
        EXPECT_EQ(Data().GameData.ReviewCt, c.reviewCtAfter) << c.answer;
        EXPECT_EQ(OnDisk().ReviewCt, c.reviewCtAfter) << c.answer;
        // The flag marks the player as gone to an outside page, so the return from it brings up no
        // resume dialog.
        EXPECT_EQ(Data().WebWaitFlg, c.leftForThePage) << c.answer;
        EXPECT_EQ(TraceLines::Count("url open=review"), c.leftForThePage ? 1 : 0) << c.answer;
        EXPECT_FALSE(Result()->CheckButton()) << c.answer;
        host.reset();
    }
}

TEST_F(ResultScreen, TheFaceFollowsTheRun) {
    struct Case {
        uint64_t points;
        int64_t best;
        uint64_t plays;
        EN_KANJYOU_ICON face;
    };
    // The comparison with a tenth is strict: of a best of 1000, 99 is BAD and 100 is GOOD. With no
    // best yet, 0 is not below 0, so the face stays GOOD.
    const Case cases[] = {
        {99, 1000, 2, EN_KANJYOU_ICON::BAD},    // below a tenth of the best
        {100, 1000, 2, EN_KANJYOU_ICON::GOOD},  // a tenth exactly
        {1000, 1000, 2, EN_KANJYOU_ICON::GOOD}, // the new best
        {0, 0, 2, EN_KANJYOU_ICON::GOOD},
        {0, 1000, 3, EN_KANJYOU_ICON::GIFT},    // the present beats a poor run
    };
    for (const Case& c : cases) {
        Enter([&](PlayerDataManagerScript& p) {
            p.KonkaiPoint = c.points;
            p.GameData.MaxPoint = c.best;
            p.GameData.PlayCt = c.plays;
        });
        EXPECT_EQ(Result()->Face(), c.face) << c.points << " of " << c.best;
        host.reset();
    }
}

TEST_F(ResultScreen, ButtonsAreRefusedWhileLocked) {
    // During the opening fade (which covers the buttons, so presses that get through), even once
    // the first run's story has ended...
    Enter([](PlayerDataManagerScript& p) { p.GameData.TutorialSt = 1; }, 3);
    EXPECT_EQ(Result()->StoryEndNo, 2);
    EXPECT_TRUE(Result()->CheckButton());
    // Calling the operations by name skips the hit test, so the covering fade cannot swallow the
    // presses and only the lock can refuse them.
    for (const char* op : {"StartButtonOn", "TitleButtonOn", "PowerUpButtonOn", "AsobikataButtonOn", "LineButtonOn"})
        eng::InvokeOperation(*World().Find("ResultManager"), op);
    EXPECT_EQ(TraceLines::Count("locked=1"), 5);
    EXPECT_EQ(TraceLines::Count("locked=0"), 0);
    // Long enough for a wrongly accepted press to open the panel or change the scene.
    host->Frames(40);
    EXPECT_FALSE(Visible("Canvas/PowerUp"));
    EXPECT_EQ(Scene(), "ResultScene");
    host.reset();
    // ...and while a popup is open, which the end of that fade leaves locked.
    Enter([](PlayerDataManagerScript& p) { p.GameData.ReviewCt = 0; });
    ASSERT_EQ(OpenPopup(), "ReviewDialog");
    EXPECT_TRUE(Result()->CheckButton());
    Result()->StartButtonOn();
    Result()->PowerUpButtonOn();
    host->Frames(40);
    EXPECT_EQ(Scene(), "ResultScene");
    EXPECT_FALSE(Visible("Canvas/PowerUp"));
}

// Halves round down: 1001 gives 1001 + 500 = 1501. The largest best gives a reward beyond int64_t
// that still fits uint64_t, whereas tripling it before halving would overflow both.
TEST(VideoReward, IsOneAndAHalfTimesTheBestAndNeverWraps) {
    const struct {
        int64_t best;
        uint64_t reward;
    } cases[] = {
        {0, 0}, {-5, 0}, {1, 1}, {1000, 1500}, {1001, 1501},
        {std::numeric_limits<int64_t>::max(), 13835058055282163710ull},
    };
    for (const auto& c : cases) EXPECT_EQ(VideoReward(c.best), c.reward) << c.best;
}

TEST(PointThousands, GroupsABalancePastTwoToTheSixtyFour) {
    EXPECT_EQ(PointThousands(Decimal::FromInt(0)), "0");
    EXPECT_EQ(PointThousands(Decimal::FromInt(1234567)), "1,234,567");
    // The sum is made in Decimal because adding 1 to the largest uint64_t would wrap to 0.
    const Decimal big = Decimal::Add(Decimal::FromUInt(std::numeric_limits<uint64_t>::max()), Decimal::FromInt(1));
    EXPECT_EQ(PointThousands(big), "18,446,744,073,709,551,616");
}

}  // namespace
}  // namespace kz
