/*
 * Checks Decimal's sum, comparison, printing and validity test on whole numbers, on scaled ones
 * and at the largest value. Sums are compared as text, so the number of decimals kept is tested
 * together with the value.
 */
#include <gtest/gtest.h>

#include "data/Decimal.h"

namespace kz {
namespace {

// Gives v / 10^scale: Scaled(125, 2) is 1.25. The scale goes straight into the flag bits
// unchecked, which lets the test build an invalid one.
Decimal Scaled(int64_t v, int scale) {
    Decimal d = Decimal::FromInt(v);
    d.flags |= static_cast<uint32_t>(scale) << Decimal::kScaleShift;
    return d;
}

TEST(Decimal, AddsComparesAndPrintsWholeAndScaledValues) {
    struct Case {
        Decimal a, b;
        const char* sum;
    };
    const Case cases[] = {
        {Decimal::FromInt(5), Decimal::FromInt(-7), "-2"},
        {Decimal::FromInt(-5), Decimal::FromInt(5), "0"},
        {Scaled(125, 2), Decimal::FromInt(1), "2.25"},
        {Scaled(-5, 1), Scaled(25, 2), "-0.25"},
        {Decimal::FromUInt(0xFFFFFFFFFFFFFFFFull), Decimal::FromInt(1), "18446744073709551616"},
        {Decimal::FromInt(INT64_MIN), Decimal::FromInt(0), "-9223372036854775808"},
        {Decimal::Max(), Decimal::FromInt(-1), "79228162514264337593543950334"},
        {Decimal::Max(), Decimal::FromInt(1), "79228162514264337593543950335"},  // held at the largest
        {Decimal::Max(), Scaled(5, 1), "79228162514264337593543950335"},
        {Scaled(1, 28), Decimal::Max(), "79228162514264337593543950335"},  // rounded to fewer decimals
        {Scaled(15, 1), Scaled(10, 1), "2.5"},
    };
    for (const Case& c : cases) {
        const Decimal s = Decimal::Add(c.a, c.b);
        EXPECT_EQ(s.ToString(), c.sum) << c.a.ToString() << " + " << c.b.ToString();
        EXPECT_TRUE(s.IsValid());
    }
    // Equality goes by value, not by stored words: 1.00 equals 1, and a negated zero equals zero.
    EXPECT_EQ(Decimal::Compare(Scaled(100, 2), Decimal::FromInt(1)), 0);
    EXPECT_EQ(Decimal::Compare(Decimal::FromInt(0).Negated(), Decimal::FromInt(0)), 0);
    EXPECT_EQ(Decimal::Compare(Decimal::FromInt(-1), Decimal::FromInt(0)), -1);
    EXPECT_EQ(Decimal::Compare(Decimal::FromInt(-1), Decimal::FromInt(-2)), 1);
    EXPECT_EQ(Decimal::Compare(Decimal::Max(), Scaled(1, 28)), 1);
    // 28 decimals are the most allowed; below, a flag bit outside sign and scale also makes the
    // value invalid.
    EXPECT_FALSE(Scaled(1, 29).IsValid());
    EXPECT_FALSE((Decimal{.lo = 1, .flags = 1}).IsValid());
}

}  // namespace
}  // namespace kz
