#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "engine/time/Random.h"

namespace eng {
namespace {

TEST(Random, SeedDecidesTheSequence) {
    Random a(42), b(42), other(43);
    bool differs = false;
    for (int k = 0; k < 100; ++k) {
        const uint32_t x = a.NextU32();
        EXPECT_EQ(x, b.NextU32());
        differs |= x != other.NextU32();
    }
    EXPECT_TRUE(differs);

    a.Seed(42);
    Random fresh(42);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(a.NextU32(), fresh.NextU32());
}

TEST(Random, SequenceForSeedOneIsStable) {
    // Saves and replays depend on this sequence: a change here breaks them.
    Random r(1);
    for (uint32_t expected : {0x650941BAu, 0x54D30301u, 0x25D2F321u, 0x3FABDCA9u, 0x2AB8E0A6u, 0xF9890067u})
        EXPECT_EQ(r.NextU32(), expected);
}

TEST(Random, IntRangeExcludesMaxAndReachesTheRest) {
    Random r(7);
    bool seen[7] = {};
    for (int k = 0; k < 2000; ++k) {
        const int v = r.Range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        seen[v + 3] = true;
    }
    for (bool s : seen) EXPECT_TRUE(s);

    for (int k = 0; k < 1000; ++k) {
        const int wide = r.Range(INT_MIN, INT_MAX);
        ASSERT_LT(wide, INT_MAX);
        ASSERT_EQ(r.Range(INT_MAX - 1, INT_MAX), INT_MAX - 1);
    }
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, -2), 5);
}

TEST(Random, FloatsStayWithinTheirBounds) {
    struct Case {
        float a, b;
    };
    const Case cases[] = {{0.1f, 0.7f}, {-2.5f, 3.0f}, {4.0f, -1.0f}, {1.5f, 1.5f}, {-3e38f, 3e38f}};
    Random r(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
        const float lo = c.a < c.b ? c.a : c.b, hi = c.a < c.b ? c.b : c.a;
        for (int k = 0; k < 2000; ++k) {
            const float v = r.Range(c.a, c.b);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
        }
    }
    for (int k = 0; k < 2000; ++k) {
        const float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST(Random, ChanceFollowsItsProbability) {
    Random r(11);
    int hits = 0;
    for (int k = 0; k < 10000; ++k) {
        ASSERT_FALSE(r.Chance(0.0f));
        ASSERT_TRUE(r.Chance(1.0f));
        hits += r.Chance(0.25f);
    }
    EXPECT_NEAR(hits, 2500, 200);  // fixed seed: no flakiness, but catches p read as 1 - p
}

}  // namespace
}  // namespace eng
