#pragma once
// What every press of a screen's or dialog's button has in common: the trace line
// `button name=NAME locked=0|1` (refused presses too) and the button sound.
#include <string_view>

namespace kz {

/// Traces the press; true when it goes through (not locked).
bool ButtonPressed(std::string_view name, bool locked);
/// The button sound (SE_PIKO_OK).
void PlayButtonSound();

}  // namespace kz
