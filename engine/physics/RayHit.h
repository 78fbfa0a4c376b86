#pragma once
// What a ray or line cast found: the closest collider along it.
#include "core/Math.h"
#include "core/Object.h"

namespace eng {

class Collider;
class Node;

struct RayHit {
    Handle<Node> node;
    Handle<Collider> collider;
    Vec2 point;
    Vec2 normal;         // the surface normal at the point, facing the ray
    float distance = 0;  // from the origin, world units
    float fraction = 0;  // of the cast length
};

}  // namespace eng
