#pragma once
// A circle in its node's space; the radius scales by the larger of the node's x and y scale.
#include "physics/Collider.h"

namespace eng {

class CircleCollider : public Collider {
public:
    float radius = 0.5f;

    template <class V>
    void Fields(V& v) {
        v("radius", radius);
        v("offset", offset);
        v("isTrigger", isTrigger);
        v("friction", friction);
    }
    void SetRadius(float r);
    ColliderShape Shape() const override;
};

}  // namespace eng
