#include "run/RunComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "run/LevelManager.h"

namespace kz {

void RegisterRunComponents(eng::ComponentRegistry& registry) { registry.Add<LevelManager>("LevelManager"); }

}  // namespace kz
