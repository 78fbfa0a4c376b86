#pragma once

namespace kz {

// What a coin or item spot on a ground segment holds.
enum class EN_DROP_ITEM_KIND : int {
    POWER_UP1 = 0,
    COIN_BRONZE = 1,
    COIN_SILVER = 2,
    COIN_GOLD = 3,
    HANI_UP = 4,    // attack range up
    RENSHA_UP = 5,  // attack speed up
};

}  // namespace kz
