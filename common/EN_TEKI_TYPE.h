#pragma once

namespace kz {

// Kind of a big enemy of a wave. TAMA behaves like ZAKO except for its
// death sound.
enum class EN_TEKI_TYPE : int {
    ZAKO = 0,      // ordinary
    TYUUBOSS = 1,  // mid-boss
    BOSS = 2,
    TAMA = 3,
};

}  // namespace kz
