#pragma once

namespace kz {

// Music numbers: index into the sound manager's music clips.
enum class EN_BGM_KIND : int {
    BGM_MAIN = 0,    // title, result and story screens
    BGM_BATTLE = 1,  // runs
    BGM_BOSS = 2,    // from the boss warning on
};

}  // namespace kz
