#pragma once
// The screen-fitting components.
namespace eng {
class ComponentRegistry;
}

namespace kz {

void RegisterDisplayComponents(eng::ComponentRegistry& registry);

}  // namespace kz
