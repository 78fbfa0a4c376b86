/*
 * Setting the radius stores it first, then announces it, so Shape() already carries the new value.
 */
#include "physics/CircleCollider.h"

namespace eng {

void CircleCollider::SetRadius(float r) {
    radius = r;
    ShapeChanged();
}

ColliderShape CircleCollider::Shape() const {
    return {.kind = ColliderShape::Kind::Circle, .radius = radius, .offset = offset, .trigger = isTrigger, .friction = friction};
}

}  // namespace eng
