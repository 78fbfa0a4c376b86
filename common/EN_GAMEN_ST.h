#pragma once

namespace kz {

// The screen currently shown; each screen's manager records itself in the
// application manager's GamenStatus when it starts.
enum class EN_GAMEN_ST : int {
    KIDOU = 0,          // boot; the initial value, never set explicitly
    TITLE = 1,
    BATTLE_CHANGE = 2,  // stage announcement
    BATTLE = 3,         // the run
    RESULT = 4,
};

}  // namespace kz
