/*
 * Registers the player-data manager's class under the name content uses for it.
 */
#include "data/DataComponents.h"

#include "data/PlayerDataManagerScript.h"
#include "engine/core/ComponentRegistry.h"

namespace kz {

void RegisterDataComponents(eng::ComponentRegistry& registry) {
    registry.Add<PlayerDataManagerScript>("PlayerDataManagerScript");
}

}  // namespace kz
