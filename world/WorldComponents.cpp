/*
 * Ties each component type to the text name by which content asks for it, so changing a string
 * here breaks content that still uses the old one.
 */
#include "world/WorldComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "world/MovingObject.h"
#include "world/PoolScript.h"
#include "world/PoolableObject.h"
#include "world/ReactivateOnSpawn.h"
#include "world/StageControllerScript.h"
#include "world/WaveObjScript.h"
#include "world/destroyThisTimed.h"

namespace kz {

void RegisterWorldComponents(eng::ComponentRegistry& registry) {
    registry.Add<MovingObject>("MovingObject");
    registry.Add<PoolScript>("PoolScript");
    registry.Add<PoolableObject>("PoolableObject");
    registry.Add<ReactivateOnSpawn>("ReactivateOnSpawn");
    registry.Add<StageControllerScript>("StageControllerScript");
    // No header is named after this type; its declaration arrives through one of the includes
    // above.
    registry.Add<StageImageDataScript>("StageImageDataScript");
    registry.Add<WaveObjScript>("WaveObjScript");
    registry.Add<destroyThisTimed>("destroyThisTimed");
}

}  // namespace kz
