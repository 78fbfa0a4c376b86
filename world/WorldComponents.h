#pragma once
// The stage-and-world components that content may name.
namespace eng {
class ComponentRegistry;
}

namespace kz {

/// Adds "PoolScript".
void RegisterWorldComponents(eng::ComponentRegistry& registry);

}  // namespace kz
