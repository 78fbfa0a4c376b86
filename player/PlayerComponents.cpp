#include "player/PlayerComponents.h"

#include "engine/core/ComponentRegistry.h"

namespace kz {

void RegisterPlayerComponents(eng::ComponentRegistry& /*registry*/) {}

}  // namespace kz
