#pragma once
// The one table of component types that content may name.
namespace eng {
class ComponentRegistry;
}

namespace kz {

/// Adds every engine and game component, each under its name in content.
void RegisterComponents(eng::ComponentRegistry& registry);

}  // namespace kz
