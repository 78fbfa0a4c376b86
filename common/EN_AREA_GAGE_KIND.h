#pragma once

namespace kz {

// Segments of the area gauge. Each of the area's three stages has four:
// first half running, mid-boss fight, second half running, boss fight.
// The running segments are the odd values 1..11.
enum class EN_AREA_GAGE_KIND : int {
    INIT = 0,
    STAGE1_1 = 1,
    STAGE1_TYUUBOSS = 2,
    STAGE1_2 = 3,
    STAGE1_BOSS = 4,
    STAGE2_1 = 5,
    STAGE2_TYUUBOSS = 6,
    STAGE2_2 = 7,
    STAGE2_BOSS = 8,
    STAGE3_1 = 9,
    STAGE3_TYUUBOSS = 10,
    STAGE3_2 = 11,
    STAGE3_BOSS = 12,
};

}  // namespace kz
