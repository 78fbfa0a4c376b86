#include "time/Random.h"

#include <algorithm>

namespace eng {

namespace {

uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// 24 bits: every such integer is exact in a float.
constexpr uint32_t kUnitBits = 24;
constexpr uint32_t kUnitMax = (1u << kUnitBits) - 1;

}  // namespace

void Random::Seed(uint64_t seed) {
    // Spreads any seed, 0 and small ones included, over the whole state.
    const uint64_t a = SplitMix64(seed);
    const uint64_t b = SplitMix64(seed);
    s_[0] = static_cast<uint32_t>(a);
    s_[1] = static_cast<uint32_t>(a >> 32);
    s_[2] = static_cast<uint32_t>(b);
    s_[3] = static_cast<uint32_t>(b >> 32);
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;  // the one state the generator cannot leave
}

uint32_t Random::NextU32() {
    const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Multiply-and-reject (Lemire): a plain modulo would favour the low values.
    const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    uint64_t m = static_cast<uint64_t>(NextU32()) * span;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < span) {
        const uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = static_cast<uint64_t>(NextU32()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(m >> 32));
}

float Random::Value() {
    // Dividing by the largest 24-bit value (not 2^24) makes 1 reachable; the division is exact
    // to the ulp under IEEE rules, so it is the same everywhere.
    return static_cast<float>(NextU32() >> (32 - kUnitBits)) / static_cast<float>(kUnitMax);
}

float Random::Range(float minInclusive, float maxInclusive) {
    const float v = Value();
    // This form lands exactly on both ends and cannot overflow; the clamp absorbs rounding.
    const float r = (1.0f - v) * minInclusive + v * maxInclusive;
    return std::clamp(r, std::min(minInclusive, maxInclusive), std::max(minInclusive, maxInclusive));
}

bool Random::Chance(float p) {
    // Against [0, 1) with 2^-24 steps: p = 0 never passes, p = 1 always does.
    const float u = static_cast<float>(NextU32() >> (32 - kUnitBits)) * (1.0f / static_cast<float>(1u << kUnitBits));
    return u < p;
}

}  // namespace eng
