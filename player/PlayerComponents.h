#pragma once
// The girl's components.
namespace eng {
class ComponentRegistry;
}

namespace kz {

void RegisterPlayerComponents(eng::ComponentRegistry& registry);

}  // namespace kz
