/*
 * Tests how stored levels turn into player parameters, prices and purchases, with a manager that
 * lives in memory. SetLvData stores a level, SetPlayerData turns the levels into an ST_PlayerData,
 * and NextLevelCost, CanBuyLevel, BuyLevel and CheckStoreNew work from the levels and the points.
 * Expected attack values and prices are read from the manager's own table, so the tests check
 * which row is picked and not the numbers in it.
 */
#include <gtest/gtest.h>

#include "tests/data/SaveTestKit.h"

namespace kz {
namespace {

// The order of the members matters: m refers to a manager inside world, and table to data held by
// m, so they must be initialised in this order.
class PlayerLevels : public ::testing::Test {
protected:
    std::unique_ptr<eng::World> world = test::MakeGameWorld();
    PlayerDataManagerScript& m = test::AddManager(*world);  // no data folder: memory only
    const Entity_PlayerStatusData& table = *m.ExPlayerData;

    // Level 0 is the first row. The index is not checked, so level must be a valid row number.
    const Entity_PlayerStatusData::Param& Row(int level) const { return table.param[static_cast<size_t>(level)]; }
};

TEST_F(PlayerLevels, FreshRecordGivesTheParametersOfRowZero) {
    ST_PlayerData p;
    m.SetPlayerData(p);
    // Health, jumps and luck are worked out from the level: health is level + 1, jumps are level +
    // 2 and luck is level + 1. The test below confirms it with 4 to 5, 3 to 5 and 99 to 100.
    EXPECT_EQ(p.HpNum, 1);
    EXPECT_EQ(p.JumpCt, 2);
    EXPECT_EQ(p.LuckLv, 1);
    EXPECT_EQ(p.Atk, Row(0).AtkNum);
    EXPECT_EQ(p.AtkKeisuu, Row(0).AtkKeisuu);
    EXPECT_EQ(p.FirstAtk, Row(0).FirstAtkNum);
    EXPECT_EQ(p.RenzokuAtk, Row(0).RenzokuAtkNum);
    EXPECT_EQ(p.ItemTime, 5.0f);
    EXPECT_EQ(p.MaxAtkGage, 300.0f);
    EXPECT_EQ(p.AtkGage1SUp, 480.0f);
}

// The three attack kinds get different levels, so reading one kind's row for another would give a
// value from the wrong row.
TEST_F(PlayerLevels, LevelsPickTheirRowsKindByKind) {
    m.SetLvData(EN_LV_KIND::ATK, 250);
    m.SetLvData(EN_LV_KIND::FIRST_ATK, 12);
    m.SetLvData(EN_LV_KIND::RENZOKU_ATK, 299);
    m.SetLvData(EN_LV_KIND::HP, 4);
    m.SetLvData(EN_LV_KIND::JUMP, 3);
    m.SetLvData(EN_LV_KIND::LUCK, 99);
    ST_PlayerData p;
    m.SetPlayerData(p);
    EXPECT_EQ(p.HpNum, 5);
    EXPECT_EQ(p.JumpCt, 5);
    EXPECT_EQ(p.LuckLv, 100);
    EXPECT_EQ(p.Atk, Row(250).AtkNum);
    EXPECT_EQ(p.AtkKeisuu, Row(250).AtkKeisuu);
    EXPECT_EQ(p.FirstAtk, Row(12).FirstAtkNum);
    EXPECT_EQ(p.RenzokuAtk, Row(299).RenzokuAtkNum);
}

TEST_F(PlayerLevels, ChallengesUseFixedParametersWhateverTheLevels) {
    // These levels would give 5 health and 51 luck in a normal run, so the 3 and 10 expected below
    // can only come from the challenge rules.
    m.SetLvData(EN_LV_KIND::ATK, 500);
    m.SetLvData(EN_LV_KIND::HP, 4);
    m.SetLvData(EN_LV_KIND::LUCK, 50);
    m.ChallengeNo = 7;
    // Indexed by ChallengeLv. The values must stay float: 1.8f widened to double is about
    // 1.79999995, which is not equal to the double 1.8.
    const float atk[3] = {1.8f, 1.6f, 1.6f};
    for (int lv = 0; lv < 3; ++lv) {
        SCOPED_TRACE(lv);
        m.ChallengeLv = lv;
        ST_PlayerData p;
        m.SetPlayerData(p);
        EXPECT_EQ(p.HpNum, 3);
        EXPECT_EQ(p.JumpCt, 5);
        EXPECT_EQ(p.LuckLv, 10);
        EXPECT_EQ(p.Atk, static_cast<double>(atk[lv]));  // the single-precision value, widened
        EXPECT_EQ(p.AtkKeisuu, 3);
        EXPECT_EQ(p.FirstAtk, 1.0);
        EXPECT_EQ(p.RenzokuAtk, 1.0);
        EXPECT_EQ(p.ItemTime, 5.0f);
        EXPECT_EQ(p.MaxAtkGage, 300.0f);
        EXPECT_EQ(p.AtkGage1SUp, 480.0f);
    }
}

TEST_F(PlayerLevels, SetLvDataClampsToZeroAndTheCap) {
    struct Case {
        EN_LV_KIND kind;
        int lv;
        int stored;
    };
    for (const Case c : {Case{EN_LV_KIND::JUMP, 7, 4}, Case{EN_LV_KIND::HP, -3, 0}, Case{EN_LV_KIND::ATK, 1000, 999},
                         Case{EN_LV_KIND::ATK, 999, 999}, Case{EN_LV_KIND::LUCK, 42, 42}, Case{EN_LV_KIND::FIRST_ATK, 300, 299}}) {
        m.SetLvData(c.kind, c.lv);
        EXPECT_EQ(m.GetLvData(c.kind), c.stored) << static_cast<int>(c.kind) << " " << c.lv;
    }
    m.SetLvData(EN_LV_KIND::JUMP, 2);
    // ChangeLvData adds to the stored level and then clamps: 2 + 5 = 7 is held at 4.
    m.ChangeLvData(EN_LV_KIND::JUMP, 5);
    EXPECT_EQ(m.GetLvData(EN_LV_KIND::JUMP), 4);
    EXPECT_EQ(m.MaxLvNum, (std::array<int, 6>{999, 299, 299, 4, 4, 99}));
}

// The price of going from level 10 to 11 stands in row 10. Kinds not set here are at level 0 and
// use row 0, and -1 means the kind is at its cap and has no next level.
TEST_F(PlayerLevels, CostsComeFromTheRowOfTheCurrentLevel) {
    m.SetLvData(EN_LV_KIND::ATK, 10);
    m.SetLvData(EN_LV_KIND::LUCK, 3);
    EXPECT_EQ(m.NextLevelCost(EN_LV_KIND::ATK), Row(10).AtkPoint);
    EXPECT_EQ(m.NextLevelCost(EN_LV_KIND::FIRST_ATK), Row(0).FirstAtkPoint);
    EXPECT_EQ(m.NextLevelCost(EN_LV_KIND::LUCK), Row(3).LuckPoint);
    m.SetLvData(EN_LV_KIND::HP, 4);
    EXPECT_EQ(m.NextLevelCost(EN_LV_KIND::HP), -1);
}

TEST_F(PlayerLevels, TheBadgeShowsExactlyWhenSomeLevelCanBeBought) {
    eng::Node& badge = world->CreateNode("Badge");
    const int64_t cheapest = std::min({Row(0).AtkPoint, Row(0).FirstAtkPoint, Row(0).RenzokuAtkPoint, Row(0).HpNumPoint,
                                       Row(0).JumpNumPoint, Row(0).LuckPoint});
    // One point less than the lowest of the six first prices, so nothing can be bought.
    m.GameData.Point = m.GameData.ChPoint = Decimal::FromInt(cheapest - 1);
    m.CheckStoreNew(badge);
    EXPECT_FALSE(badge.ActiveSelf());

    m.AddPoint(1);  // exactly the cheapest price
    m.CheckStoreNew(badge);
    EXPECT_TRUE(badge.ActiveSelf());

    // Every kind at its highest level: never, however many points.
    for (int k = 0; k < 6; ++k) m.SetLvData(static_cast<EN_LV_KIND>(k), m.MaxLvNum[static_cast<size_t>(k)]);
    // With the points at their limit, only the level caps can keep the badge off.
    m.GameData.Point = m.GameData.ChPoint = PlayerDataManagerScript::PointLimit();
    m.CheckStoreNew(badge);
    EXPECT_FALSE(badge.ActiveSelf());
    for (int k = 0; k < 6; ++k) EXPECT_FALSE(m.CanBuyLevel(static_cast<EN_LV_KIND>(k))) << k;

    // One kind below its cap lights it again.
    m.SetLvData(EN_LV_KIND::LUCK, 98);
    m.CheckStoreNew(badge);
    EXPECT_TRUE(badge.ActiveSelf());
}

TEST_F(PlayerLevels, BuyingPaysThePriceAndRaisesOneLevelOrChangesNothing) {
    struct Case {
        const char* what;
        int level;        // of HP before the purchase
        int64_t extra;    // points beyond the price (negative: short of it)
        bool bought;
    };
    for (const Case c : {Case{"exactly the price leaves nothing", 1, 0, true}, Case{"change is kept", 2, 55, true},
                         Case{"one point short", 1, -1, false}, Case{"at the highest level", 4, 1'000'000, false}}) {
        SCOPED_TRACE(c.what);
        m.SetLvData(EN_LV_KIND::HP, c.level);
        // At the cap there is no price, so the balance is just the extra 1,000,000 points; the
        // refusal then comes from the level and not from a lack of points.
        const int64_t price = c.level < 4 ? Row(c.level).HpNumPoint : 0;
        m.GameData.Point = m.GameData.ChPoint = Decimal::FromInt(price + c.extra);
        const Decimal before = m.GameData.Point;
        EXPECT_EQ(m.BuyLevel(EN_LV_KIND::HP), c.bought);
        EXPECT_EQ(m.GetLvData(EN_LV_KIND::HP), c.level + (c.bought ? 1 : 0));
        const Decimal expected = c.bought ? Decimal::FromInt(c.extra) : before;
        EXPECT_EQ(Decimal::Compare(m.GameData.Point, expected), 0);
        // Both balances start equal and must still be equal afterwards, whether the purchase went
        // through or was refused.
        EXPECT_EQ(Decimal::Compare(m.GameData.ChPoint, m.GameData.Point), 0);
    }
}

}  // namespace
}  // namespace kz
