#include "enemies/EnemiesComponents.h"

#include "enemies/TekiScript.h"
#include "engine/core/ComponentRegistry.h"

namespace kz {

void RegisterEnemiesComponents(eng::ComponentRegistry& registry) { registry.Add<TekiScript>("TekiScript"); }

}  // namespace kz
