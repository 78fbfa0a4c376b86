#pragma once
// A seeded random source that gives the same sequence on every machine and compiler (integer
// arithmetic only, no <random> distributions): replays and tests depend on it.
//
// Ranges:
//   Range(int min, int max)     min <= r < max (max excluded), every value equally likely;
//                               min when max <= min (and nothing drawn)
//   Range(float min, float max) both ends included; with max < min the result still lies
//                               between the two
//   Value()                     0 <= r <= 1, both ends included
//   Chance(p)                   true with probability p: never for p <= 0, always for p >= 1
#include <cstdint>

namespace eng {

class Random {
public:
    explicit Random(uint64_t seed = 0) { Seed(seed); }

    /// Restarts the sequence: the same seed gives the same draws.
    void Seed(uint64_t seed);

    uint32_t NextU32();
    int Range(int minInclusive, int maxExclusive);
    float Range(float minInclusive, float maxInclusive);
    float Value();
    /// Always takes one draw, so later draws do not depend on `p`.
    bool Chance(float p);

private:
    uint32_t s_[4] = {};  // xoshiro128** state
};

}  // namespace eng
