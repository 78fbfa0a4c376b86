#include "world/WorldComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "world/PoolScript.h"

namespace kz {

void RegisterWorldComponents(eng::ComponentRegistry& registry) { registry.Add<PoolScript>("PoolScript"); }

}  // namespace kz
