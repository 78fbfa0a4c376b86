#pragma once
// Base of the shapes a node offers to physics. A collider moves with the nearest enabled
// Rigidbody on its node or an ancestor; without one it becomes a static body that follows its
// node's transform. Its layer is its node's layer, and it scales with the node's lossy scale.
// It exists in the physics world only while it is enabled on an active node.
#include <cstdint>

#include "core/Component.h"
#include "core/Math.h"

namespace eng {

class PhysicsBackend;
class Rigidbody;

/// What a collider asks for, in its node's local space (the node's scale is applied on top).
struct ColliderShape {
    enum class Kind : uint8_t { Box, Circle };
    Kind kind = Kind::Box;
    Vec2 size{1, 1};
    float radius = 0.5f;
    Vec2 offset;
    bool trigger = false;
    float friction = 0.4f;  // against what it slides on (Box2D mixes the two sides' as their geometric mean)
    bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
public:
    Vec2 offset;
    bool isTrigger = false;
    float friction = 0.4f;

    /// Setters remake the fixture at once; direct writes to the fields are picked up at the next
    /// physics step.
    void SetOffset(Vec2 o);
    void SetTrigger(bool trigger);
    virtual ColliderShape Shape() const = 0;
    /// The world-space axis-aligned box around the shape (zero depth), from the node's transform;
    /// valid whether or not the collider is in the physics world.
    Bounds WorldBounds() const;

    /// The Rigidbody it moves with; null for a static follower or when it is not in the world.
    Rigidbody* AttachedRigidbody() const;
    /// False while disabled, inactive, too small to have an area, or with no physics world.
    bool HasFixture() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    void ShapeChanged();

private:
    friend class PhysicsBackend;
    int32_t physicsSlot_ = -1;
};

}  // namespace eng
