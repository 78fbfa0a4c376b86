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

// The generator is xoshiro128** (Blackman and Vigna, the 1.1 version that scrambles s[1]) with its
// state filled from two SplitMix64 outputs of the seed. Both are written out here from the
// authors' published reference code, checked against published outputs, and the game's sequence
// is checked against them: saves and replays depend on it.
struct SplitMix64Reference {
    uint64_t x;
    uint64_t next() {
        uint64_t z = (x += 0x9e3779b97f4a7c15);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        return z ^ (z >> 31);
    }
};

struct Xoshiro128StarStarReference {
    uint32_t s[4];
    static uint32_t rotl(const uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
    uint32_t next() {
        const uint32_t result = rotl(s[1] * 5, 7) * 9;
        const uint32_t t = s[1] << 9;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = rotl(s[3], 11);
        return result;
    }
};

TEST(Random, TheReferenceAlgorithmsGiveTheirPublishedOutputs) {
    // SplitMix64 from seed 1234567, as listed on Rosetta Code ("Pseudo-random numbers/Splitmix64").
    SplitMix64Reference mix{1234567};
    for (uint64_t expected : {6457827717110365317ull, 3203168211198807973ull, 9817491932198370423ull,
                              4593380528125082431ull, 16408922859458223821ull})
        EXPECT_EQ(mix.next(), expected);
    // xoshiro128** from the state {1, 2, 3, 4}, as in the reference test of the rand_xoshiro crate
    // (values produced with the authors' xoshiro128starstar.c).
    Xoshiro128StarStarReference x{{1, 2, 3, 4}};
    for (uint32_t expected : {11520u, 0u, 5927040u, 70819200u, 2031721883u, 1637235492u, 1287239034u, 3734860849u,
                              3729100597u, 4258142804u})
        EXPECT_EQ(x.next(), expected);
}

TEST(Random, TheSequenceIsXoshiro128StarStarSeededBySplitMix64) {
    for (uint64_t seed : {0ull, 1ull, 7ull, 42ull, 20240611ull, 0xFFFFFFFFFFFFFFFFull}) {
        SCOPED_TRACE(seed);
        SplitMix64Reference mix{seed};
        const uint64_t a = mix.next(), b = mix.next();
        Xoshiro128StarStarReference ref{{static_cast<uint32_t>(a), static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(b),
                                         static_cast<uint32_t>(b >> 32)}};
        Random r(seed);
        for (int k = 0; k < 1000; ++k) ASSERT_EQ(r.NextU32(), ref.next()) << "draw " << k;
    }
    // Seed 1's first draws, which the recorded autoplay lines and traces were made with.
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
