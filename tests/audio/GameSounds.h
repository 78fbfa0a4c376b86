#pragma once
// The game's own clips, in the order of EN_SE_SYSTEM and EN_BGM_KIND.
#include <array>

namespace test {

inline constexpr std::array<const char*, 12> kEffectClips = {
    "audio/game/se_piko_ok", "audio/game/se_jump",    "audio/game/se_atk",     "audio/game/se_coin",
    "audio/game/se_die",     "audio/game/se_bom",     "audio/game/se_heal",    "audio/game/se_powerup",
    "audio/game/se_warrning", "audio/game/se_item_get", "audio/game/se_chirin", "audio/game/se_atk_mikiri",
};

inline constexpr std::array<const char*, 3> kMusicClips = {
    "audio/game/bgm_main", "audio/game/bgm_battle", "audio/game/bgm_boss",
};

/// The one effect made to loop (the boss warning).
inline constexpr int kLoopingEffect = 8;

}  // namespace test
