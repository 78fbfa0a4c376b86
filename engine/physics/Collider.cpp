#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsBackend.h"

namespace eng {

void Collider::OnEnable() {
    if (PhysicsBackend* p = PhysicsBackend::Of(*this)) p->AddCollider(*this);
}

void Collider::OnDisable() {
    if (physicsSlot_ < 0) return;
    if (PhysicsBackend* p = PhysicsBackend::Of(*this)) p->RemoveCollider(*this);
    physicsSlot_ = -1;
}

void Collider::OnDestroy() { Collider::OnDisable(); }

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
