#pragma once
// The player-data components that content may name.
namespace eng {
class ComponentRegistry;
}

namespace kz {

/// Adds "PlayerDataManagerScript".
void RegisterDataComponents(eng::ComponentRegistry& registry);

}  // namespace kz
