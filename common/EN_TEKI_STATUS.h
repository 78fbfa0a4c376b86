#pragma once

namespace kz {

// Status of an enemy. An enemy counts as alive up to COUNTER_HIT, as beaten
// from DIE on, and as gone at DESTROY; code compares by the underlying value.
enum class EN_TEKI_STATUS : int {
    INIT = 0,
    START_MOVE = 1,
    BASE_MOVE = 2,
    BATTLE = 3,
    COUNTER_HIT = 4,
    DIE = 5,
    DIE_MOVE = 6,
    DESTROY = 7,
};

}  // namespace kz
