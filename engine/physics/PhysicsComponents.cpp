/*
 * Adds the three physics component types to the caller's registry, each under a string equal to
 * its class name.
 */
#include "physics/PhysicsComponents.h"

#include "physics/BoxCollider.h"
#include "physics/CircleCollider.h"
#include "physics/Rigidbody.h"

namespace eng {

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    registry.Add<Rigidbody>("Rigidbody");
    registry.Add<BoxCollider>("BoxCollider");
    registry.Add<CircleCollider>("CircleCollider");
}

}  // namespace eng
