#include "app/ComponentTable.h"

#include "engine/core/ComponentRegistry.h"

namespace kz {

void RegisterComponents(eng::ComponentRegistry& registry) {
    // Sorted by name. Engine components first, then the game's.
    (void)registry;
}

}  // namespace kz
