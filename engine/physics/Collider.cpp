/*
 * Links a component's enabled life to the physics backend: enabling asks for a slot, disabling
 * gives it back, and a negative physicsSlot_ means there is none. Shape changes and physics
 * lookups stop early without a slot, while world bounds are worked out from the node.
 */
#include "physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "core/Node.h"
#include "physics/PhysicsBackend.h"

namespace eng {

void Collider::OnEnable() {
    if (PhysicsBackend* p = PhysicsBackend::Of(*this)) p->AddCollider(*this);
}

void Collider::OnDisable() {
    if (physicsSlot_ < 0) return;
    if (PhysicsBackend* p = PhysicsBackend::Of(*this)) p->RemoveCollider(*this);
    // Cleared here too, for a world without a physics system, where RemoveCollider does not run.
    physicsSlot_ = -1;
}

void Collider::OnDestroy() { Collider::OnDisable(); }

Bounds Collider::WorldBounds() const {
    const ColliderShape sh = Shape();
    const Node& n = GetNode();
    const Vec3 s = n.LossyScale();
    const Quat rot = n.Rotation();
    // The offset is scaled before it is rotated: offset (1, 0) at scale 2, turned 180 degrees,
    // lands at (-2, 0) from the node.
    const Vec3 c = n.Position() + rot.Rotate(Vec3{sh.offset.x * s.x, sh.offset.y * s.y, 0});
    if (sh.kind == ColliderShape::Kind::Circle) {
        const float r = sh.radius * std::max(std::fabs(s.x), std::fabs(s.y));
        return {c, {r, r, 0}};
    }
    return Bounds::AroundRect(c, sh.size.x * std::fabs(s.x), sh.size.y * std::fabs(s.y), rot.ZDegrees());
}

void Collider::SetOffset(Vec2 o) {
    offset = o;
    ShapeChanged();
}

void Collider::SetTrigger(bool trigger) {
    isTrigger = trigger;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (physicsSlot_ < 0) return;
    if (PhysicsBackend* p = PhysicsBackend::Of(*this)) p->RefreshCollider(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
    if (physicsSlot_ < 0) return nullptr;
    PhysicsBackend* p = PhysicsBackend::Of(*this);
    return p ? p->AttachedRigidbody(*this) : nullptr;
}

bool Collider::HasFixture() const {
    if (physicsSlot_ < 0) return false;
    PhysicsBackend* p = PhysicsBackend::Of(*this);
    return p && p->HasFixture(*this);
}

}  // namespace eng
