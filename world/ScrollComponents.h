#pragma once
// The scrolling and recycling components of the world (backgrounds, parallax strips, objects that return to their pools).
namespace eng {
class ComponentRegistry;
}

namespace kz {

void RegisterScrollComponents(eng::ComponentRegistry& registry);

}  // namespace kz
