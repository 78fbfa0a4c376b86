#pragma once

#include <array>
#include <cstddef>

namespace kz {

// Named y anchors for enemy positions, the run manager's TekiPosY indices.
enum class EN_TEKI_POS_Y : int {
    POS_HT_T = 0,
    POS_HT_C = 1,
    POS_HT_B = 2,
    POS_TT = 3,
    POS_TB = 4,
    POS_CT = 5,
    POS_CC = 6,
    POS_CB = 7,
    POS_BT = 8,
    POS_BB = 9,
    POS_HB_T = 10,
    POS_HB_C = 11,
    POS_HB_B = 12,
};

// y coordinate of each anchor, indexed by EN_TEKI_POS_Y; the run manager
// fills its TekiPosY from this. POS_HT_T is -17 like POS_HB_B, not +17;
// keep it that way.
inline constexpr std::array<float, 13> kTekiPosY = {
    -17.0f, 12.0f, 7.0f, 3.0f, 2.0f, 1.5f, 1.0f, 0.0f, -0.5f, -1.0f, -7.0f, -12.0f, -17.0f,
};

static_assert(kTekiPosY.size() == static_cast<std::size_t>(EN_TEKI_POS_Y::POS_HB_B) + 1);

}  // namespace kz
