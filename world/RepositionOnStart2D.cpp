/*
 * Awake folds the layer names into one bit mask, and OnEnable casts its upward ray with that mask,
 * doing nothing when the mask is empty.
 */
#include "world/RepositionOnStart2D.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace kz {

void RepositionOnStart2D::Awake() {
    const eng::LayerTable& layers = GetWorld().Layers();
    mask_ = 0;
    for (const char* name : kLayers)
        if (const int layer = layers.Find(name); layer >= 0) mask_ |= eng::LayerTable::Mask(layer);
}

void RepositionOnStart2D::OnEnable() {
    const eng::PhysicsWorld* physics = GetWorld().GetSystem<eng::PhysicsWorld>();
    if (!physics || mask_ == 0) return;
    eng::Node& node = GetNode();
    const eng::Vec3 p = node.Position();
    const auto hit = physics->Raycast(p.xy(), {0, 1}, RaycastLength, mask_);
    if (!hit) return;
    // Takes the hit node's own position, not the hit point, z included: ground at (4, 3, 0) with
    // offset (0, 1, 0) gives (4, 4, 0).
    if (const eng::Node* ground = hit->node.Get()) node.SetPosition(ground->Position() + PositionOffset);
}

}  // namespace kz
