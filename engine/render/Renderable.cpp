/*
 * Lists a component with the world's renderer while it is enabled; in a world without a renderer,
 * enabling and disabling do nothing.
 */
#include "render/Renderable.h"

#include "core/Node.h"

#include "core/World.h"
#include "render/Renderer.h"

namespace eng {

Bounds Renderable::WorldBounds() const { return {GetNode().Position(), {0, 0, 0}}; }

void Renderable::OnEnable() {
    if (auto* r = GetWorld().GetSystem<Renderer>()) r->Add(*this);
}

void Renderable::OnDisable() {
    if (auto* r = GetWorld().GetSystem<Renderer>()) r->Remove(*this);
}

}  // namespace eng
