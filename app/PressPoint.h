#pragma once
// Where the autoplay bot touches the screen: on the UI element that does what it wants done, at
// the place the window's size and the layout put it.
#include <optional>
#include <string_view>

#include "engine/core/Math.h"

namespace eng {
class World;
}

namespace kz {

/// A point (window pixels) where a touch reaches an enabled touch area (PointerHandler or Button) that runs
/// `operation` on a press or a click: the lower middle of its rect on screen if a touch lands on
/// it there, else the first of a few points across the rect that does. None when no such area can
/// be touched (none on screen, or covered, as by a fade).
std::optional<eng::Vec2> PressPointFor(eng::World& world, std::string_view operation);
/// The same, for the touch area of the node named `node` only (one of several that share an
/// operation, like the buttons of a list).
std::optional<eng::Vec2> PressPointFor(eng::World& world, std::string_view operation, std::string_view node);

}  // namespace kz
