#include "engine/render/RenderComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ScrollingQuad.h"
#include "engine/render/SpriteRenderer.h"

namespace eng {

void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Add<Camera>("Camera");
    registry.Add<ParticleSystem>("ParticleSystem");
    registry.Add<ScrollingQuad>("ScrollingQuad");
    registry.Add<SpriteRenderer>("SpriteRenderer");
}

}  // namespace eng
