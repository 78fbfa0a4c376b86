#pragma once

namespace kz {

// Which piece of a ground segment a ground sprite draws; indexes a stage's Ground_Sprite.
enum class EN_GROUND_KIND : int {
    LEFT = 0,
    RIGHT = 1,
    CENTER = 2,
    NAIBU = 3,            // the fill below the surface
    GROUND_OBJECT = 4,    // decorations
    AIR_YUKA_LEFT = 5,    // floating floors
    AIR_YUKA_RIGHT = 6,
    AIR_YUKA_CENTER = 7,
};

}  // namespace kz
