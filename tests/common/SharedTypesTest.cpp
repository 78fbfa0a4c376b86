/*
 * Checks value tables and number helpers against literal expected results: the enemy anchor
 * coordinates, damage taken from a BigNum, and digit grouping for display. The tests share no
 * state and can run in any order. Two of them walk a table of cases, so a new rule is covered by
 * adding a row.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>

#include "common/BigNum.h"
#include "common/NumberFormat.h"
#include "common/EN_TEKI_POS_X.h"
#include "common/EN_TEKI_POS_Y.h"

namespace kz {
namespace {

TEST(TekiPos, AnchorsResolveToTheirCoordinates) {
    // The lambdas below index by raw enum value, so a wrong table size has to stop the test before
    // the first lookup.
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
    // Widened from float, this is about 4.7e-11 away from the double 0.001, far more than
    // EXPECT_DOUBLE_EQ tolerates, so the expected values need the same constant.
    const double thousandth = static_cast<double>(0.001f);
    struct Case {
        const char* what;
        BigNum hp;
        BigNum damage;
        BigNum expected;
        // The expected return value. False does not only mean used up: the ignored damage in the
        // first case also returns false, with the hit points unchanged.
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
        // SubtractDamage writes the remainder into its first argument, so it works on a copy of
        // the const case.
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
    // The old text is longer than the result, so leftovers would show if the buffer were not
    // replaced entirely.
    std::string reused = "something long that was here before";
    FormatThousands(42, reused);
    EXPECT_EQ(reused, "42");
}

}  // namespace
}  // namespace kz
