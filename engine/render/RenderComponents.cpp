/*
 * Ties each of four render component classes to a text name in the registry it is given, and keeps
 * no state of its own.
 */
#include "render/RenderComponents.h"

#include "core/ComponentRegistry.h"
#include "render/Camera.h"
#include "render/ParticleSystem.h"
#include "render/ScrollingQuad.h"
#include "render/SpriteRenderer.h"

namespace eng {

void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Add<Camera>("Camera");
    registry.Add<ParticleSystem>("ParticleSystem");
    registry.Add<ScrollingQuad>("ScrollingQuad");
    registry.Add<SpriteRenderer>("SpriteRenderer");
}

}  // namespace eng
