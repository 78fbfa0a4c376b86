/*
 * Ties the name "Animator" to its component class in the registry.
 */
#include "anim/AnimComponents.h"

#include "anim/Animator.h"
#include "core/ComponentRegistry.h"

namespace eng {

void RegisterAnimComponents(ComponentRegistry& registry) { registry.Add<Animator>("Animator"); }

}  // namespace eng
