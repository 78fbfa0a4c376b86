/*
 * Does decimal arithmetic by widening the 96-bit magnitudes to 192 bits, working there and
 * narrowing again. Compare and Add bring both operands to one scale with Align, then treat
 * magnitudes and signs separately. Add drops decimals until its result fits, and Make packs it
 * back into words and flags. ToString peels off digits with the same small division that Add uses
 * for rounding.
 */
#include "data/Decimal.h"

#include <algorithm>

namespace kz {
namespace {

// Magnitudes while aligning scales: 2^96 × 10^28 is below 2^190, so three 64-bit words hold
// every intermediate value exactly.
struct Wide {
    uint64_t w[3] = {0, 0, 0};  // little end first

    bool IsZero() const { return (w[0] | w[1] | w[2]) == 0; }
    bool Fits96() const { return w[2] == 0 && (w[1] >> 32) == 0; }
    bool IsOdd() const { return (w[0] & 1) != 0; }

    // Multiplies in 32-bit halves so that each product plus its carry fits in 64 bits. A carry out
    // of the top word would be lost; the bound on aligned magnitudes rules that out.
    void MulSmall(uint32_t m) {
        uint64_t carry = 0;
        for (uint64_t& x : w) {
            const uint64_t lo = (x & 0xFFFFFFFFu) * m + carry;
            const uint64_t hi = (x >> 32) * m + (lo >> 32);
            x = (lo & 0xFFFFFFFFu) | (hi << 32);
            carry = hi >> 32;
        }
    }
    // Divides in place, from the top half-word down, and returns the remainder. Since rem stays
    // below d, each partial quotient fits in 32 bits. d must not be 0.
    uint32_t DivSmall(uint32_t d) {
        uint64_t rem = 0;
        for (int i = 2; i >= 0; --i) {
            const uint64_t hiPart = (rem << 32) | (w[i] >> 32);
            const uint64_t qHi = hiPart / d;
            rem = hiPart % d;
            const uint64_t loPart = (rem << 32) | (w[i] & 0xFFFFFFFFu);
            const uint64_t qLo = loPart / d;
            rem = loPart % d;
            w[i] = (qHi << 32) | qLo;
        }
        return static_cast<uint32_t>(rem);
    }
    // The carry moves on to the next word only when the current one wraps round to 0.
    void AddOne() {
        for (uint64_t& x : w)
            if (++x != 0) break;
    }
    static Wide Sum(const Wide& a, const Wide& b) {
        Wide r;
        uint64_t carry = 0;
        for (int i = 0; i < 3; ++i) {
            const uint64_t s = a.w[i] + b.w[i];
            const uint64_t c1 = s < a.w[i];
            r.w[i] = s + carry;
            // A word can overflow when b is added or when the carry is added, but not both, so OR
            // is enough to combine them.
            carry = c1 | (r.w[i] < s);
        }
        return r;
    }
    /// a - b for a >= b.
    static Wide Difference(const Wide& a, const Wide& b) {
        Wide r;
        uint64_t borrow = 0;
        for (int i = 0; i < 3; ++i) {
            const uint64_t d = a.w[i] - b.w[i];
            const uint64_t b1 = a.w[i] < b.w[i];
            r.w[i] = d - borrow;
            // Borrows arise either from the words themselves or from taking off the earlier
            // borrow, when d is 0 and borrow is 1.
            borrow = b1 | (d < borrow);
        }
        return r;
    }
    static int Compare(const Wide& a, const Wide& b) {
        for (int i = 2; i >= 0; --i)
            if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
        return 0;
    }
};

Wide MagnitudeOf(const Decimal& d) {
    Wide m;
    m.w[0] = uint64_t{d.lo} | (uint64_t{d.mid} << 32);
    m.w[1] = d.hi;
    return m;
}

// Keeps the low 96 bits only, so callers check Fits96 first. Zero is given no sign, which keeps
// results such as 1 + (-1) from becoming -0.
Decimal Make(const Wide& magnitude, int scale, bool negative) {
    Decimal d;
    d.lo = static_cast<uint32_t>(magnitude.w[0]);
    d.mid = static_cast<uint32_t>(magnitude.w[0] >> 32);
    d.hi = static_cast<uint32_t>(magnitude.w[1]);
    d.flags = (static_cast<uint32_t>(scale) << Decimal::kScaleShift) & Decimal::kScaleMask;
    if (negative && !d.IsZero()) d.flags |= Decimal::kSignBit;
    return d;
}

// Both magnitudes at the larger of the two scales.
int Align(const Decimal& a, const Decimal& b, Wide& ma, Wide& mb) {
    // Scaling up loses no digits: 1.5 and 0.25 are 15 at scale 1 and 25 at scale 2, and become 150
    // and 25 at scale 2.
    ma = MagnitudeOf(a);
    mb = MagnitudeOf(b);
    const int scale = std::max(a.Scale(), b.Scale());
    for (int s = a.Scale(); s < scale; ++s) ma.MulSmall(10);
    for (int s = b.Scale(); s < scale; ++s) mb.MulSmall(10);
    return scale;
}

}  // namespace

Decimal Decimal::FromInt(int64_t v) {
    // The magnitude of INT64_MIN does not fit in int64: negate in unsigned arithmetic.
    const uint64_t m = v < 0 ? ~static_cast<uint64_t>(v) + 1 : static_cast<uint64_t>(v);
    Decimal d = FromUInt(m);
    if (v < 0) d.flags |= kSignBit;
    return d;
}

Decimal Decimal::FromUInt(uint64_t v) {
    Decimal d;
    d.lo = static_cast<uint32_t>(v);
    d.mid = static_cast<uint32_t>(v >> 32);
    return d;
}

Decimal Decimal::Max() { return Decimal{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0}; }

int Decimal::Compare(const Decimal& a, const Decimal& b) {
    // A zero with its sign bit set counts as not negative, so -0 does not sort below 0 or a
    // positive value.
    const bool na = a.IsNegative() && !a.IsZero();
    const bool nb = b.IsNegative() && !b.IsZero();
    if (a.IsZero() && b.IsZero()) return 0;
    if (na != nb) return na ? -1 : 1;
    Wide ma, mb;
    Align(a, b, ma, mb);
    const int c = Wide::Compare(ma, mb);
    // For two negatives the larger magnitude is the smaller value, so the result flips.
    return na ? -c : c;
}

Decimal Decimal::Add(const Decimal& a, const Decimal& b) {
    Wide ma, mb;
    int scale = Align(a, b, ma, mb);
    const bool na = a.IsNegative();
    const bool nb = b.IsNegative();
    Wide m;
    bool negative = na;
    if (na == nb) {
        m = Wide::Sum(ma, mb);
    } else if (Wide::Compare(ma, mb) >= 0) {
        // With unlike signs the smaller magnitude is taken from the larger, as Difference
        // requires, and the result has the larger one's sign.
        m = Wide::Difference(ma, mb);
    } else {
        m = Wide::Difference(mb, ma);
        negative = nb;
    }
    // Too wide: give up decimals, rounding half to even on the digits dropped.
    while (!m.Fits96() && scale > 0) {
        // sticky records whether a nonzero digit was dropped before the latest one. Dropping 50 is
        // an exact tie and goes to the even neighbour; dropping 51 is more than half and rounds
        // up.
        bool sticky = false;
        uint32_t last = 0;
        while (!m.Fits96() && scale > 0) {
            sticky = sticky || last != 0;
            last = m.DivSmall(10);
            --scale;
        }
        // Rounding up can carry 2^96 - 1 to 2^96, which no longer fits; the outer loop then drops
        // another digit if any decimals are left.
        if (last > 5 || (last == 5 && (sticky || m.IsOdd()))) m.AddOne();
    }
    if (!m.Fits96()) return negative ? Max().Negated() : Max();
    return Make(m, scale, negative);
}

Decimal Decimal::Negated() const {
    Decimal d = *this;
    if (!d.IsZero()) d.flags ^= kSignBit;
    return d;
}

std::string Decimal::ToString() const {
    Wide m = MagnitudeOf(*this);
    std::string digits;
    do {
        // Digits come out lowest first; the do loop gives zero its single "0".
        digits.push_back(static_cast<char>('0' + m.DivSmall(10)));
    } while (!m.IsZero());
    // Padding to at least scale + 1 digits provides the zeros in front: magnitude 5 at scale 2
    // becomes the digits 0, 0, 5 and prints as 0.05.
    const size_t scale = static_cast<size_t>(std::min(Scale(), kMaxScale));
    while (digits.size() <= scale) digits.push_back('0');
    std::string out;
    if (IsNegative() && !IsZero()) out.push_back('-');
    // Testing before the decrement lets the unsigned index reach 0 without wrapping round.
    for (size_t i = digits.size(); i-- > 0;) {
        out.push_back(digits[i]);
        if (i == scale && scale > 0) out.push_back('.');
    }
    return out;
}

}  // namespace kz
