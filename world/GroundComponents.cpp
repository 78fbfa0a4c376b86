/*
 * Pairs ground component types with the names they are registered under, in the registry the
 * caller passes in. Each string is the class name written out by hand, so renaming a class leaves
 * its registered name as it was. A new ground component needs its own Add line here.
 */
#include "world/GroundComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "world/DistanceSpawner.h"
#include "world/GroundObjScript.h"
#include "world/GroundPatternScript.h"
#include "world/MultipleObjectPooler.h"
#include "world/RepositionOnStart2D.h"
#include "world/SetItemObjScript.h"
#include "world/Shadow.h"
#include "world/YukaFallScript.h"

namespace kz {

void RegisterGroundComponents(eng::ComponentRegistry& registry) {
    // Spawner alone never spawns (only its derived spawners call Spawn): not offered to content.
    registry.Add<DistanceSpawner>("DistanceSpawner");
    registry.Add<GroundObjScript>("GroundObjScript");
    registry.Add<GroundPatternScript>("GroundPatternScript");
    registry.Add<MultipleObjectPooler>("MultipleObjectPooler");
    registry.Add<RepositionOnStart2D>("RepositionOnStart2D");
    registry.Add<SetItemObjScript>("SetItemObjScript");
    registry.Add<Shadow>("Shadow");
    registry.Add<YukaFallScript>("YukaFallScript");
}

}  // namespace kz
