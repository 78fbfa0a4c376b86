#include "app/ComponentTable.h"

#include "engine/anim/AnimComponents.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/RenderComponents.h"

namespace kz {

void RegisterComponents(eng::ComponentRegistry& registry) {
    // Engine modules, then the game's components sorted by name.
    eng::RegisterAnimComponents(registry);
    eng::RegisterRenderComponents(registry);
}

}  // namespace kz
