// A session through the result screen by clicks: a run ends, three levels are bought on the
// power-up panel, the next run starts with them, and the title button shows a full-screen ad
// before the title.
#include <gtest/gtest.h>

#include "common/RunStatus.h"
#include "run/RunGameManagerScript.h"
#include "tests/screens/ResultKit.h"

namespace kz {
namespace {

using test::TraceLines;

class ResultFlow : public test::ResultGame {
protected:
    /// Plays until the run is under way and ends it as lost.
    void EndTheRun() {
        ASSERT_TRUE(UntilScene("MainScene"));
        ASSERT_TRUE(FramesUntil([] { return RunGameManagerScript::Instance() && IsRunning(RunGameManagerScript::Instance()->Status()); }, 600));
        RunGameManagerScript::Instance()->GameOverFunc(false);
        ASSERT_TRUE(UntilScene("ResultScene"));
        host->Frames(45);
    }
    /// The hearts the last run started with, from its trace.
    static std::string StartHearts() {
        std::string last;
        for (const auto& l : TraceLines::Lines())
            if (l.find(" hearts hp=") != std::string::npos && l.find("change=") == std::string::npos) last = l.substr(l.find("hp="));
        return last;
    }
};

TEST_F(ResultFlow, LevelsBoughtByClicksCarryIntoTheNextRunAndTheTitleComesAfterAnAd) {
    Open();
    Show("TitleScene");
    Data().GameData.TutorialSt = -1;
    Data().AddPoint(20'000);
    ASSERT_TRUE(Click("/Canvas/TouchArea"));
    EndTheRun();
    const std::string heartsBefore = StartHearts();
    ASSERT_FALSE(heartsBefore.empty());
    TraceLines::Clear();

    ASSERT_TRUE(Click("Canvas/PowerUpButton"));
    for (const char* row : {"AtkRow/AtkPowerUpButton", "AtkRow/AtkPowerUpButton", "HpRow/HpPowerUpButton"})
        ASSERT_TRUE(Click(std::string("Canvas/PowerUp/Panel/") + row)) << row;
    EXPECT_EQ(TraceLines::Count("buy kind=ATK level=1 cost=4000"), 1);
    EXPECT_EQ(TraceLines::Count("buy kind=ATK level=2 cost=4370"), 1);
    EXPECT_EQ(TraceLines::Count("buy kind=HP level=1 cost=11300"), 1);
    ASSERT_TRUE(Click("Canvas/PowerUp/Panel/PowerUpBackButton"));
    EXPECT_EQ(Result()->Face(), EN_KANJYOU_ICON::UPGRADE);
    ASSERT_TRUE(Click("Canvas/StartButton"));
    ASSERT_TRUE(UntilScene("ChangeMainScene"));
    ASSERT_TRUE(UntilScene("MainScene"));
    ASSERT_TRUE(FramesUntil([] { return RunGameManagerScript::Instance() && IsRunning(RunGameManagerScript::Instance()->Status()); }, 600));
    // One heart more, and the player's attack from its level.
    const int hpBefore = std::stoi(heartsBefore.substr(3));
    EXPECT_EQ(StartHearts(), "hp=" + std::to_string(hpBefore + 1));
    EXPECT_EQ(Data().GetLvData(EN_LV_KIND::ATK), 2);
    RunGameManagerScript::Instance()->GameOverFunc(false);
    ASSERT_TRUE(UntilScene("ResultScene"));
    host->Frames(45);

    TraceLines::Clear();
    ASSERT_TRUE(Click("Canvas/TitleButton"));
    ASSERT_TRUE(UntilAdClosed());
    ASSERT_TRUE(UntilScene("TitleScene"));
    const auto& lines = TraceLines::Lines();
    const auto at = [&](std::string_view text) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
        return -1;
    };
    ASSERT_GE(at("ad kind=interstitial event=show"), 0);
    EXPECT_LT(at("ad kind=interstitial event=show"), at("ad kind=interstitial event=close"));
    EXPECT_LT(at("ad kind=interstitial event=close"), at("scene to=TitleScene"));
}

}  // namespace
}  // namespace kz
