#pragma once

#include <array>
#include <cstddef>

namespace kz {

// Named x anchors for enemy positions, the run manager's TekiPosX indices.
enum class EN_TEKI_POS_X : int {
    POS_HL_L = 0,
    POS_HL_C = 1,
    POS_HL_R = 2,
    POS_LL = 3,
    POS_LR = 4,
    POS_C = 5,
    POS_RL = 6,
    POS_RR = 7,
    POS_HR_L = 8,
    POS_HR_C = 9,
    POS_HR_R = 10,
};

// x coordinate of each anchor, indexed by EN_TEKI_POS_X; the run manager
// fills its TekiPosX from this.
inline constexpr std::array<float, 11> kTekiPosX = {
    -20.0f, -16.0f, -13.0f, 2.0f, 3.5f, 5.0f, 6.5f, 8.0f, 12.0f, 16.0f, 20.0f,
};

static_assert(kTekiPosX.size() == static_cast<std::size_t>(EN_TEKI_POS_X::POS_HR_R) + 1);

}  // namespace kz
