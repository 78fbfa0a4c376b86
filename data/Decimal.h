#pragma once
// A 96-bit decimal: a magnitude of 96 bits (three 32-bit words), a sign and a scale (the number
// of digits after the decimal point, 0 to 28), value = (-1)^sign × magnitude / 10^scale. The saved
// point total is one; the words and flags are stored in the save file as they are.
//
//   flags: bits 16-23 the scale, bit 31 the sign, every other bit 0.
#include <cstdint>
#include <string>

namespace kz {

struct Decimal {
    static constexpr uint32_t kSignBit = 0x80000000u;
    static constexpr uint32_t kScaleMask = 0x00FF0000u;
    static constexpr int kScaleShift = 16;
    static constexpr int kMaxScale = 28;

    uint32_t lo = 0;     // bits 0-31 of the magnitude
    uint32_t mid = 0;    // bits 32-63
    uint32_t hi = 0;     // bits 64-95
    uint32_t flags = 0;  // scale and sign

    static Decimal FromInt(int64_t v);
    static Decimal FromUInt(uint64_t v);
    /// 2^96 - 1, the largest magnitude.
    static Decimal Max();

    bool IsNegative() const { return (flags & kSignBit) != 0; }
    int Scale() const { return static_cast<int>((flags & kScaleMask) >> kScaleShift); }
    bool IsZero() const { return lo == 0 && mid == 0 && hi == 0; }
    /// Only the sign and scale bits set, and a scale of at most 28.
    bool IsValid() const { return (flags & ~(kSignBit | kScaleMask)) == 0 && Scale() <= kMaxScale; }

    /// -1, 0 or 1 as a < b, a = b, a > b, by value (1.0 equals 1, -0 equals 0).
    static int Compare(const Decimal& a, const Decimal& b);
    /// a + b. A result beyond 96 bits is rounded to fewer decimals, or at scale 0 held at the
    /// largest magnitude of its sign (the sum never fails). Both must be valid.
    static Decimal Add(const Decimal& a, const Decimal& b);
    Decimal Negated() const;

    /// Plain decimal notation: "-12.50", "0", "79228162514264337593543950335".
    std::string ToString() const;

    /// Same representation, word for word (1.0 and 1 differ here; use Compare for values).
    friend bool operator==(const Decimal&, const Decimal&) = default;
};

}  // namespace kz
