// The enemies' damage arithmetic across powers of ten.
#include <gtest/gtest.h>

#include "common/BigNum.h"

namespace {

using kz::BigNum;

// Each number is Num times 10 to the Keisuu; left is the hit points expected after one
// DamageKeisan call, with {0, 0} when nothing remains.
struct Case {
    const char* what;
    BigNum hp, damage, left;
};

TEST(DamageKeisan, TakesDamageOffAcrossPowersOfTen) {
    for (const Case& c : {
             Case{"four powers below: too small to count", {1, 6}, {5, 2}, {1, 6}},
             Case{"three powers below: counts, then normalised", {1, 5}, {5, 2}, {9.95, 4}},
             Case{"same power", {8, 10}, {3, 10}, {5, 10}},
             Case{"one power below", {1.2, 40}, {3, 39}, {9, 39}},
             Case{"exactly all of it", {3, 7}, {3, 7}, {0, 0}},
             Case{"more than all of it, same power", {3, 7}, {4, 7}, {0, 0}},
             Case{"a larger power kills at once", {9.9, 40}, {1, 41}, {0, 0}},
             Case{"small hit points keep their power", {5, 0}, {2, 0}, {3, 0}},
         }) {
        SCOPED_TRACE(c.what);
        BigNum hp = c.hp;
        // For 1e5 less 5e2 the damage scales to 0.005, leaving 0.995, which normalises to 9.95
        // with power 4.
        kz::DamageKeisan(hp, c.damage);
        // The power of ten is taken in single precision: 0.1f, 0.01f, 0.001f are not exact.
        EXPECT_NEAR(hp.Num, c.left.Num, 1e-6);
        EXPECT_EQ(hp.Keisuu, c.left.Keisuu);
    }
}

TEST(DamageKeisan, ThePowerOfTenIsTakenInSinglePrecision) {
    BigNum hp{1, 5};
    kz::DamageKeisan(hp, {5, 2});
    // Exact equality on purpose: 0.001f shifts the result from 9.95 by about 2.4e-9, which the
    // 1e-6 tolerance above would not notice.
    EXPECT_EQ(hp.Num, (1 - 5 * static_cast<double>(0.001f)) * 10);
    EXPECT_NE(hp.Num, 9.95);
}

}  // namespace
