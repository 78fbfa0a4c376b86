#pragma once

namespace kz {

// Sound effect numbers: index into the sound manager's effect clips.
enum class EN_SE_SYSTEM : int {
    SE_PIKO_OK = 0,     // any button, dialog choice or story tap
    SE_JUMP = 1,        // a jump starts
    SE_ATK = 2,         // a strike
    SE_COIN = 3,        // a coin is picked up
    SE_DIE = 4,         // the player is hit, a small or stage enemy is destroyed
    SE_BOM = 5,         // a mid-boss or boss is destroyed
    SE_HEAL = 6,        // a heart is picked up
    SE_POWERUP = 7,     // a level is bought
    SE_WARRNING = 8,    // the boss warning, looped
    SE_ITEM_GET = 9,    // a range-up or attack-speed-up item is picked up
    SE_CHIRIN = 10,     // points from a rewarded video are granted
    SE_ATK_MIKIRI = 11, // a mikiri
};

}  // namespace kz
