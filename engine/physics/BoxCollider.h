#pragma once
// An axis-aligned box in its node's space: `size` wide and high around `offset`.
#include "physics/Collider.h"

namespace eng {

class BoxCollider : public Collider {
public:
    Vec2 size{1, 1};

    template <class V>
    void Fields(V& v) {
        v("size", size);
        v("offset", offset);
        v("isTrigger", isTrigger);
        v("friction", friction);
    }
    void SetSize(Vec2 s);
    ColliderShape Shape() const override;
};

}  // namespace eng
