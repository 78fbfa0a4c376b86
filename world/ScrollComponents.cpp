/*
 * Binds each scrolling and recycling component class to a string name in the registry it is given.
 * The names are separate literals that match the class names, so renaming a class does not rename
 * its entry, and a new class of this group is not registered until it gets its own line here.
 */
#include "world/ScrollComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "world/BGImageManagerScript.h"
#include "world/Background.h"
#include "world/LeftMoveNonActiveScript.h"
#include "world/NonActiveThisTimed.h"
#include "world/NonActiveTimeScript.h"
#include "world/OutOfBoundsRecycle.h"
#include "world/Parallax.h"
#include "world/ParallaxOffset.h"
#include "world/SelfDestruct.h"
#include "world/SpeedBonus.h"

namespace kz {

void RegisterScrollComponents(eng::ComponentRegistry& registry) {
    registry.Add<BGImageManagerScript>("BGImageManagerScript");
    registry.Add<Background>("Background");
    registry.Add<LeftMoveNonActiveScript>("LeftMoveNonActiveScript");
    registry.Add<NonActiveThisTimed>("NonActiveThisTimed");
    registry.Add<NonActiveTimeScript>("NonActiveTimeScript");
    registry.Add<OutOfBoundsRecycle>("OutOfBoundsRecycle");
    registry.Add<Parallax>("Parallax");
    registry.Add<ParallaxOffset>("ParallaxOffset");
    registry.Add<SelfDestruct>("SelfDestruct");
    registry.Add<SpeedBonus>("SpeedBonus");
}

}  // namespace kz
