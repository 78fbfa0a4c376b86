#pragma once

namespace kz {

// Status of a run, held by the run manager. It gates everything on the run
// screen: whether the world scrolls, whether touches reach the player, whether
// hits count. After GAMEOVER only GAME_END is accepted.
enum class EN_GAME_STATUS : int {
    INIT = 0,
    BEFORE_RUN = 1,
    GROUND_OK = 2,
    RUN_START = 3,
    RUN = 4,
    RUN_END = 5,
    STAGE_CHANGE_INIT = 6,
    STAGE_CHANGE = 7,
    PAUSE = 8,
    GAMEOVER = 9,
    GAME_END = 10,
};

}  // namespace kz
