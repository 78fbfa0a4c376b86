#include "engine/anim/AnimComponents.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"

namespace eng {

void RegisterAnimComponents(ComponentRegistry& registry) { registry.Add<Animator>("Animator"); }

}  // namespace eng
