#pragma once

namespace kz {

// Fixed depth of each kind of scene object; smaller is nearer the viewer.
enum class EN_OBJ_Z : int {
    FRONT_CANVAS = -19,
    DIALOG_CANVAS = -18,
    UICANVAS = -17,
    TEKI_TAMA = -12,
    TEKI_DIE_EFFECT = -5,
    TEKI_HIT_EFFECT = -3,
    TEKI = 2,
    STAGE_TEKI = 3,
    PLAYER_EFFECT = 5,
    JUMP_EFFECT = 6,
    JIMEN = 8,
    PLAYER = 10,
    PLAYER_TAMA = 12,
    ITEM = 14,
    COIN = 15,
    HAIKEI_OBJ = 17,
    HAIKEI_TEMAE = 18,
    HAIKEI = 19,
};

}  // namespace kz
