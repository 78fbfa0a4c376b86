/*
 * Keeps a copy of the shadow template on the ground below its node. Start makes the copy once and
 * hides its renderer, then LateUpdate repeats the downward ray every frame and places, scales,
 * shows or hides the copy from the result.
 */
#include "world/Shadow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderable.h"

namespace kz {

bool Shadow::CastDown(eng::Vec2& hit) const {
    const eng::PhysicsWorld* physics = GetWorld().GetSystem<eng::PhysicsWorld>();
    if (!physics) return false;
    uint32_t mask = GroundMask;
    if (mask == 0)
        if (const int ground = GetWorld().Layers().Find("Ground"); ground >= 0) mask = eng::LayerTable::Mask(ground);
    const auto h = physics->Raycast(GetNode().Position().xy(), {0, -1}, _rayLength, mask);
    if (!h) return false;
    hit = h->point;
    return true;
}

void Shadow::Start() {
    if (!ShadowTemplate) return;
    eng::Node& self = GetNode();
    const eng::Vec3 p = self.Position();
    eng::Vec2 at = p.xy();
    // A failed cast leaves `at` untouched, so the copy then starts at the object's own position.
    if (CastDown(at)) _lastHit = at;
    eng::Node& copy = GetWorld().Instantiate(*ShadowTemplate, {at.x, at.y, p.z}, eng::Quat{}, &self);
    _shadow = copy;
    _initialScale = copy.LocalScale();
    renderer_ = copy.GetComponentInChildren<eng::Renderable>(true);
    if (eng::Renderable* r = renderer_.Get()) r->SetEnabled(false);
}

void Shadow::LateUpdate() {
    eng::Node* shadow = _shadow.Get();
    if (!shadow) return;
    eng::Renderable* r = renderer_.Get();
    eng::Vec2 at;
    if (!CastDown(at)) {
        if (r) r->SetEnabled(false);
        return;
    }
    _lastHit = at;
    if (r) r->SetEnabled(true);
    const eng::Vec3 p = GetNode().Position();
    // The copy is a child of this node, so position and rotation are set again each frame to undo
    // what it inherits.
    shadow->SetPosition(eng::Vec3{at.x, at.y, p.z} + ShadowOffset);
    shadow->SetRotation(eng::Quat{});
    // With a maximum of 10, a shadow 4 below gives 0.6, and one 9.5 below gives 0.05, raised to
    // 0.1. ShadowOffset.y counts in the distance.
    const float f = std::max((MaximumVerticalDistance - std::fabs(shadow->Position().y - p.y)) / MaximumVerticalDistance, kMinimumScale);
    shadow->SetLocalScale(_initialScale * f);
}

}  // namespace kz
