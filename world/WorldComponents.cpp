#include "world/WorldComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "world/MovingObject.h"
#include "world/PoolScript.h"
#include "world/PoolableObject.h"
#include "world/ReactivateOnSpawn.h"

namespace kz {

void RegisterWorldComponents(eng::ComponentRegistry& registry) {
    registry.Add<MovingObject>("MovingObject");
    registry.Add<PoolScript>("PoolScript");
    registry.Add<PoolableObject>("PoolableObject");
    registry.Add<ReactivateOnSpawn>("ReactivateOnSpawn");
}

}  // namespace kz
