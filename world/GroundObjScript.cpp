/*
 * Passes a sprite on to a renderer that is looked up on first need and then kept in SpRenderer;
 * without one, SetSprite does nothing.
 */
#include "world/GroundObjScript.h"

#include "engine/core/Node.h"
#include "engine/render/SpriteRenderer.h"

namespace kz {

eng::SpriteRenderer* GroundObjScript::Renderer() {
    if (!SpRenderer) SpRenderer = GetComponent<eng::SpriteRenderer>();
    return SpRenderer.Get();
}

void GroundObjScript::Awake() { Renderer(); }

void GroundObjScript::SetSprite(const eng::ResourceRef<eng::Sprite>& sprite) {
    if (eng::SpriteRenderer* r = Renderer()) r->SetSprite(sprite);
}

}  // namespace kz
