/*
 * Setting the size stores it first and then announces it, so Shape() already reports the new
 * value.
 */
#include "physics/BoxCollider.h"

namespace eng {

void BoxCollider::SetSize(Vec2 s) {
    size = s;
    ShapeChanged();
}

ColliderShape BoxCollider::Shape() const {
    return {.kind = ColliderShape::Kind::Box, .size = size, .offset = offset, .trigger = isTrigger, .friction = friction};
}

}  // namespace eng
