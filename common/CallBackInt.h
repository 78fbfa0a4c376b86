#pragma once

#include <functional>

namespace kz {

// Completion callback of screens, fades and dialogs. A dialog passes the index
// of the button pressed; a fade passes 0 when it has faded out of black and 1
// when it has faded to black. The opener hands it over; the dialog or fade
// drops it when destroyed.
using CallBackInt = std::function<void(int)>;

}  // namespace kz
