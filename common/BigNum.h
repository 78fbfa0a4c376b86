#pragma once

#include <cmath>

namespace kz {

// A number that can grow very large (attack, damage, enemy hit points):
// Num × 10^Keisuu. Seikika keeps Num normalised below 10.
struct BigNum {
    double Num = 0;
    int Keisuu = 0;
};

// Normalises a mantissa and its power of ten: a mantissa of 10 or more is divided down below 10;
// one below 1 (but above 0) is raised by a single step while the power allows it.
inline void Seikika(double& num, int& kei) {
    if (num >= 10) {
        while (num >= 10) {
            num /= 10;
            kei += 1;
        }
    } else if (num > 0 && num < 1 && kei > 0) {
        num *= 10;
        kei -= 1;
    }
}

inline void Seikika(BigNum& n) { Seikika(n.Num, n.Keisuu); }

// Takes a normalised `damage` off the hit points `hp`, the way every enemy
// loses health. With d = hp.Keisuu - damage.Keisuu:
//   d > 3:       the damage is too small to count; hp is unchanged;
//   0 <= d <= 3: hp.Num -= damage.Num × 10^-d, the power in single precision;
//                a result at or below 0 leaves hp at (0, 0);
//   d < 0:       the damage outweighs the hit points; hp becomes (0, 0).
// Returns true when hp was left with a positive remainder; the caller must
// then normalise it with Seikika.
[[nodiscard]] inline bool SubtractDamage(BigNum& hp, const BigNum& damage) {
    const int d = hp.Keisuu - damage.Keisuu;
    if (d > 3) {
        return false;
    }
    if (d >= 0) {
        const float scale = static_cast<float>(std::pow(10.0, -d));
        const double h = hp.Num - damage.Num * static_cast<double>(scale);
        if (h > 0) {
            hp.Num = h;
            return true;
        }
    }
    hp = BigNum{};
    return false;
}

// An enemy's damage arithmetic: takes `damage` off `hp` as SubtractDamage does and normalises
// what is left. Both the big enemies and the stage enemies lose health this way.
inline void DamageKeisan(BigNum& hp, const BigNum& damage) {
    if (SubtractDamage(hp, damage)) Seikika(hp);
}

}  // namespace kz
