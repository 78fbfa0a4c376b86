#pragma once
namespace eng {
class ComponentRegistry;
}

namespace kz {

/// Adds the run screen's components.
void RegisterRunComponents(eng::ComponentRegistry& registry);

}  // namespace kz
