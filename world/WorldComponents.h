#pragma once
// The stage-and-world components that content may name.
namespace eng {
class ComponentRegistry;
}

namespace kz {

/// Adds the pools, the pooled-object part, moving objects and reactivate-on-spawn.
void RegisterWorldComponents(eng::ComponentRegistry& registry);

}  // namespace kz
