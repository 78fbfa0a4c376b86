#include "world/ScrollComponents.h"

#include "engine/core/ComponentRegistry.h"

namespace kz {

void RegisterScrollComponents(eng::ComponentRegistry& /*registry*/) {}

}  // namespace kz
