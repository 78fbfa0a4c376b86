#pragma once
#include "core/ComponentRegistry.h"

namespace eng {

/// Rigidbody, BoxCollider, CircleCollider.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace eng
