#pragma once
// The enumerations of the small flying enemies (stage enemies) and of the waves' groups of them.
#include <cstdint>

namespace kz {

/// Size class: scales a stage enemy's hit points and points in the wave (SS 0.5 … LL 2.0 across).
enum class EN_STAGETEKI_KIND : int32_t { SS = 0, S = 1, M = 2, L = 3, LL = 4 };

enum class EN_STAGE_TEKI_MOVE : int32_t {
    NON = 0,              // scrolls only
    MOVE_Y = 1,           // scrolls and drifts vertically
    MOVE_PLAYER_VEC = 2,  // flies straight at where she was when it appeared, without scrolling
    MOVE_KOTEI = 3,       // scrolls only, unless the wave gives it a fixed vector
};

enum class EN_STEKI_ATK_PATARN : int32_t {
    NOT_ATK = 0,
    ATK_LINE = 1,
    ATK_PLAYER = 2,
    ATK_PLAYER_3WAY = 3,
    ATK_LINE_3WAY = 4,
    ATK_3BALL = 5,
    ATK_BLOCK_OTOSI = 6,
    ATK_RANDOM_TAMA = 7,
    ATK_GIZAGIZA_TAMA = 8,
};

/// Where a single shot is fired (NOARMAL x 3.5–6.5, FAST 5–8, LATE 2–5).
enum class EN_STAGETEKI_ATK_RANGE : int32_t { NOARMAL = 0, FAST = 1, LATE = 2 };

/// A row of the stage controller's stage-enemy kinds.
enum class EN_STAGE_TEKI_KIND : int32_t { STEKI0 = 0, STEKI1, STEKI2, STEKI3, STEKI4, STEKI5, STEKI6 };

/// A row of the stage controller's appearance patterns.
enum class EN_STEKI_SHUTU_KIND : int32_t {
    SHUTU0 = 0, SHUTU1, SHUTU2, SHUTU3, SHUTU4, SHUTU5, SHUTU6, SHUTU7, SHUTU8, SHUTU9, SHUTU10, SHUTU11, SHUTU12, SHUTU13
};

/// How a group of stage enemies appears.
enum class EN_STEKI_SHUTU_PATARN : int32_t {
    RANDOM_POS = 0,
    KOTEI_POS = 1,
    VER_4 = 2,
    HOL_1 = 3,
    HOL_2 = 4,
    V_KATA = 5,
    NANAME_1 = 6,
    NANAME_2 = 7,
    UP_DOWN_5_NANAMEMOVE = 8,
    DOWN_UP_5_NANAMEMOVE = 9,
    NANAME_6_CROSS = 10,
};
inline constexpr int kStekiShutuPatarnCount = 11;

}  // namespace kz
