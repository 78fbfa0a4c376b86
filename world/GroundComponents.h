#pragma once
// The ground pooler, the spawner and the components on ground segments.
namespace eng {
class ComponentRegistry;
}

namespace kz {

void RegisterGroundComponents(eng::ComponentRegistry& registry);

}  // namespace kz
