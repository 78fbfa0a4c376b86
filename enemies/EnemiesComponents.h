#pragma once
// The enemies' components.
namespace eng {
class ComponentRegistry;
}

namespace kz {

void RegisterEnemiesComponents(eng::ComponentRegistry& registry);

}  // namespace kz
