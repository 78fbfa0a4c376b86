#pragma once
// What a line of the first result screen's story waits for.
namespace kz {

enum class EN_RESULT_TUTORIAL_KIND {
    TAP_NON = 0,
    TAP_NEXT = 1,          // a tap anywhere
    TAP_TUTO_START = 2,    // a tap; the power-up tutorial begins
    TAP_KYOUKABUTTON = 3,  // the power-up button
    TAP_ATKUP = 4,         // the attack-up button of the power-up panel
    TAP_CLOSE = 5,         // the panel's close button
};

}  // namespace kz
