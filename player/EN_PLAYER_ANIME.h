#pragma once

namespace kz {

// The girl's animations, as the animation controller's "Status" parameter. JUMPT2, DAI_ATK and
// DAI_ATK_MODORU are never requested.
enum class EN_PLAYER_ANIME : int {
    RUN = 0,
    JUMP = 1,
    JUMP_FALL = 2,
    JUMP_END = 3,  // light landing
    JUMPT2 = 4,
    ATK = 5,
    ATK2 = 6,
    ATK3 = 7,
    COUNTER = 8,
    DAI_ATK = 9,
    DAI_ATK_MODORU = 10,
    TYAKUTI = 11,  // heavy landing
    DAMAGE = 12,
    DIE = 13,
    NON = 14,
};

}  // namespace kz
