#include "world/GroundComponents.h"

#include "engine/core/ComponentRegistry.h"

namespace kz {

void RegisterGroundComponents(eng::ComponentRegistry& /*registry*/) {}

}  // namespace kz
