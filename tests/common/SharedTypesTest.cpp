#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>

#include "common/BigNum.h"
#include "common/NumberFormat.h"
#include "common/EN_POOL_OBJ.h"
#include "common/EN_TEKI_POS_X.h"
#include "common/EN_TEKI_POS_Y.h"

namespace kz {
namespace {

TEST(PoolSizes, EveryPoolHasItsSize) {
    struct Row {
        EN_POOL_OBJ pool;
        int maxCount;
        int prepareCount;
    };
    const Row rows[] = {
        {EN_POOL_OBJ::COIN_GET_PA, 60, 30},      {EN_POOL_OBJ::COIN_BRONZE, 200, 50},
        {EN_POOL_OBJ::COIN_SILVER, 60, 15},      {EN_POOL_OBJ::COIN_GOLD, 20, 5},
        {EN_POOL_OBJ::ITEM_GET, 5, 2},           {EN_POOL_OBJ::HIT_PA, 50, 30},
        {EN_POOL_OBJ::HIT2_PA, 50, 30},          {EN_POOL_OBJ::HIT3_PA, 50, 30},
        {EN_POOL_OBJ::TEKI_DIE, 15, 10},         {EN_POOL_OBJ::BOSS_DIE, 4, 2},
        {EN_POOL_OBJ::HEAL, 1, 1},               {EN_POOL_OBJ::MIKIRI_PA, 15, 10},
        {EN_POOL_OBJ::RENGEKI_ITEM, 5, 2},       {EN_POOL_OBJ::HANI_ZANGEKI_ITEM, 5, 2},
    };
    ASSERT_EQ(std::size(rows), kPoolSizes.size());
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.pool));
        const PoolSize& size = PoolSizeOf(row.pool);
        EXPECT_EQ(size.maxCount, row.maxCount);
        EXPECT_EQ(size.prepareCount, row.prepareCount);
        EXPECT_EQ(size.interval, 5);
    }
}

TEST(TekiPos, AnchorsResolveToTheirCoordinates) {
    ASSERT_EQ(kTekiPosX.size(), 11u);
    ASSERT_EQ(kTekiPosY.size(), 13u);
    const auto x = [](EN_TEKI_POS_X p) { return kTekiPosX[static_cast<std::size_t>(p)]; };
    const auto y = [](EN_TEKI_POS_Y p) { return kTekiPosY[static_cast<std::size_t>(p)]; };
    EXPECT_EQ(x(EN_TEKI_POS_X::POS_HL_L), -20.0f);
    EXPECT_EQ(x(EN_TEKI_POS_X::POS_LR), 3.5f);
    EXPECT_EQ(x(EN_TEKI_POS_X::POS_HR_R), 20.0f);
    // The top anchor is -17 like the bottom one, not +17.
    EXPECT_EQ(y(EN_TEKI_POS_Y::POS_HT_T), -17.0f);
    EXPECT_EQ(y(EN_TEKI_POS_Y::POS_HT_C), 12.0f);
    EXPECT_EQ(y(EN_TEKI_POS_Y::POS_BT), -0.5f);
    EXPECT_EQ(y(EN_TEKI_POS_Y::POS_HB_B), -17.0f);
}

TEST(BigNum, SubtractDamage) {
    // Single-precision powers of ten, as the enemies scale damage with them.
    const double tenth = static_cast<double>(0.1f);
    const double thousandth = static_cast<double>(0.001f);
    struct Case {
        const char* what;
        BigNum hp;
        BigNum damage;
        BigNum expected;
        bool leftPositive;
    };
    const Case cases[] = {
        {"four exponents below: ignored", {1, 6}, {5, 2}, {1, 6}, false},
        {"three exponents below: counts", {1, 5}, {5, 2}, {1 - 5 * thousandth, 5}, true},
        {"one exponent below", {9.5, 3}, {1, 2}, {9.5 - tenth, 3}, true},
        {"same exponent, remainder", {2, 0}, {1, 0}, {1, 0}, true},
        {"same exponent, exactly used up", {5, 2}, {5, 2}, {0, 0}, false},
        {"same exponent, overkill", {5, 2}, {6, 2}, {0, 0}, false},
        {"larger exponent kills at once", {9, 2}, {1, 3}, {0, 0}, false},
        {"negative damage adds to the hit points", {2, 1}, {-1, 0}, {2 + tenth, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BigNum hp = c.hp;
        EXPECT_EQ(SubtractDamage(hp, c.damage), c.leftPositive);
        EXPECT_DOUBLE_EQ(hp.Num, c.expected.Num);
        EXPECT_EQ(hp.Keisuu, c.expected.Keisuu);
    }
}

}  // namespace
}  // namespace kz

namespace kz {
namespace {

TEST(Thousands, GroupsDigitsInThrees) {
    struct Case {
        uint64_t v;
        const char* text;
    };
    for (const Case& c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{123456, "123,456"},
                          Case{1234567, "1,234,567"}, Case{18446744073709551615ull, "18,446,744,073,709,551,615"}})
        EXPECT_EQ(Thousands(c.v), c.text);
    std::string reused = "something long that was here before";
    FormatThousands(42, reused);
    EXPECT_EQ(reused, "42");
}

}  // namespace
}  // namespace kz
