// The power-up panel: buying by its buttons, what cannot be bought, "MAX", the level-up effect,
// the recommended markers and what the result screen hears when it closes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/anim/Animator.h"
#include "engine/ui/Label.h"
#include "screens/PowerUpViewScript.h"
#include "tests/screens/ResultKit.h"

namespace kz {
namespace {

using test::TraceLines;

constexpr const char* kAtkButton = "Canvas/PowerUp/Panel/AtkRow/AtkPowerUpButton";
constexpr const char* kPowerUpSe = "audio/game/se_powerup";

class PowerUp : public test::ResultGame {
protected:
    /// The result screen with `points` to spend and the HP level `hp`, its panel opened by its button.
    void OpenPanel(int64_t points, int hp = 0) {
        Enter([&](PlayerDataManagerScript& p) {
            p.AddPoint(points);
            (*p.GameData.LvData)[static_cast<size_t>(EN_LV_KIND::HP)] = hp;
        });
        ASSERT_TRUE(Click("Canvas/PowerUpButton"));
        ASSERT_TRUE(Visible("Canvas/PowerUp"));
    }
    PowerUpViewScript& Row(EN_LV_KIND k) { return *Panel()->PowerViewSc[static_cast<size_t>(k)]; }
    int64_t Balance() { return std::stoll(Data().GameData.Point.ToString()); }
    int Level(EN_LV_KIND k) { return Data().GetLvData(k); }
};

TEST_F(PowerUp, TheExactPriceBuysTheLevelAndLeavesNothing) {
    OpenPanel(4000);
    ASSERT_EQ(Data().NextLevelCost(EN_LV_KIND::ATK), 4000);
    ASSERT_TRUE(Click(kAtkButton));
    EXPECT_EQ(Balance(), 0);
    EXPECT_EQ(Level(EN_LV_KIND::ATK), 1);
    EXPECT_EQ(TraceLines::Count("buy kind=ATK level=1 cost=4000"), 1);
    EXPECT_TRUE(EffectPlaying(kPowerUpSe));
    // Saved at once.
    GameDataClass g;
    ASSERT_FALSE(Data().DeployPlayerData(Data().getDataFileName(), g));
    EXPECT_EQ((*g.LvData)[0], 1);
    // The row now shows the next level, priced and faded: nothing is left to pay it.
    PowerUpViewScript& row = Row(EN_LV_KIND::ATK);
    EXPECT_EQ(row.LvNumText->text, "2");
    EXPECT_EQ(row.PointNumText->text, "4,370");
    EXPECT_FALSE(row.UpImage->GetNode().ActiveSelf());
    EXPECT_FLOAT_EQ(row.LvText->GetAlpha(), PowerUpViewScript::kDisabledAlpha);
    EXPECT_EQ(Panel()->PointNumText->text, "0");
}

TEST_F(PowerUp, WhatCannotBeBoughtDoesNothingAtAll) {
    struct Case {
        const char* what;
        int64_t points;
        int hp;
        EN_LV_KIND kind;
    };
    const Case cases[] = {
        {"one point short", 3999, 0, EN_LV_KIND::ATK},
        {"no points", 0, 0, EN_LV_KIND::LUCK},
        {"at the highest level", 1'000'000, 4, EN_LV_KIND::HP},
    };
    for (const Case& c : cases) {
        OpenPanel(c.points, c.hp);
        host->Frames(20);  // the button sound of opening has ended
        const int before = Level(c.kind);
        EXPECT_FALSE(Panel()->Buy(c.kind)) << c.what;
        host->Frames(1);
        EXPECT_EQ(Level(c.kind), before) << c.what;
        EXPECT_EQ(Balance(), c.points) << c.what;
        EXPECT_EQ(TraceLines::Count("buy kind="), 0) << c.what;
        EXPECT_FALSE(EffectPlaying(kPowerUpSe)) << c.what;
        EXPECT_FALSE(Row(c.kind).LevelupAnimator->GetNode().ActiveSelf()) << c.what;
        host.reset();
    }
}

TEST_F(PowerUp, ARowAtItsHighestLevelShowsMaxAndNoPrice) {
    OpenPanel(1'000'000, 4);
    PowerUpViewScript& hp = Row(EN_LV_KIND::HP);
    EXPECT_EQ(hp.LvNumText->text, "MAX");
    EXPECT_FALSE(hp.PointNumText->GetNode().ActiveSelf());
    EXPECT_FALSE(hp.PointImage->GetNode().ActiveSelf());
    EXPECT_FALSE(hp.UpImage->GetNode().ActiveSelf());
    // The others can be bought: bright, with their arrow.
    PowerUpViewScript& atk = Row(EN_LV_KIND::ATK);
    EXPECT_TRUE(atk.UpImage->GetNode().ActiveSelf());
    EXPECT_FLOAT_EQ(atk.LvText->GetAlpha(), 1.0f);
    EXPECT_EQ(Panel()->PointNumText->text, "1,000,000");
}

TEST_F(PowerUp, TwoPurchasesWithinTheEffectRestartItAndTheFirstEndHidesIt) {
    OpenPanel(20'000);
    eng::Animator& effect = *Row(EN_LV_KIND::ATK).LevelupAnimator;
    ASSERT_TRUE(Panel()->AtkPowerUpButton());
    host->Frames(30);  // 0.5 s
    const float before = effect.NormalizedTime();
    ASSERT_TRUE(Panel()->AtkPowerUpButton());
    host->Frames(1);
    EXPECT_LT(effect.NormalizedTime(), before);  // from its start again
    EXPECT_TRUE(effect.GetNode().ActiveSelf());
    host->Frames(48);  // 1.3 s after the first
    EXPECT_TRUE(effect.GetNode().ActiveSelf());
    host->Frames(8);  // past 1.4 s after the first
    EXPECT_FALSE(effect.GetNode().ActiveSelf());
    EXPECT_EQ(Level(EN_LV_KIND::ATK), 2);
}

TEST_F(PowerUp, ClosingTellsTheResultScreenWhetherAnythingWasBought) {
    for (bool buy : {false, true}) {
        OpenPanel(5000);
        const EN_KANJYOU_ICON face = Result()->Face();
        if (buy) ASSERT_TRUE(Click(kAtkButton));
        Back();  // the back key closes the panel
        EXPECT_FALSE(Visible("Canvas/PowerUp")) << buy;
        EXPECT_EQ(TraceLines::Count(buy ? "powerup bought=1" : "powerup bought=0"), 1) << buy;
        EXPECT_EQ(Result()->Face(), buy ? EN_KANJYOU_ICON::UPGRADE : face) << buy;
        EXPECT_FALSE(Result()->CheckButton()) << buy;
        EXPECT_EQ(World().Find("Canvas/PointRow/Point")->GetComponent<eng::Label>()->text, buy ? "1,000" : "5,000") << buy;
        // The badge tells whether anything more can be bought.
        EXPECT_EQ(Visible("Canvas/PowerUpButton/Badge"), !buy) << buy;
        host.reset();
    }
}

TEST_F(PowerUp, TheRecommendedMarkersShowOnlyInJapanese) {
    struct Env {
        const char* name;
        std::optional<std::string> old;
    } env[] = {{"LANG", {}}, {"LANGUAGE", {}}, {"LC_ALL", {}}};
    for (Env& e : env)
        if (const char* v = std::getenv(e.name)) e.old = v;
    const struct {
        const char* lang;
        int64_t points;
        bool atk, hp;
    } cases[] = {
        {"ja_JP.UTF-8", 20'000, true, true},
        {"ja_JP.UTF-8", 100, false, false},  // nothing affordable
        {"en_US.UTF-8", 20'000, false, false},
    };
    for (const auto& c : cases) {
        for (const Env& e : env) setenv(e.name, c.lang, 1);
        OpenPanel(c.points);
        EXPECT_EQ(Row(EN_LV_KIND::ATK).OsusumeObj->ActiveSelf(), c.atk) << c.lang << " " << c.points;
        EXPECT_EQ(Row(EN_LV_KIND::HP).OsusumeObj->ActiveSelf(), c.hp) << c.lang << " " << c.points;
        host.reset();
    }
    for (const Env& e : env) {
        if (e.old) setenv(e.name, e.old->c_str(), 1);
        else unsetenv(e.name);
    }
}

}  // namespace
}  // namespace kz
