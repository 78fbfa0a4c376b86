#pragma once
// Each time its object is switched on, looks straight up for the ground (or a block, floor or
// barrier) and, when there is one, moves the object onto that collider's node, plus an offset.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace kz {

class RepositionOnStart2D : public eng::Component {
public:
    static constexpr const char* kLayers[] = {"Ground", "BlockLayer", "TamaYukaLayer", "BariaLayer"};

    eng::Vec3 PositionOffset;
    float RaycastLength = 20;

    template <class V>
    void Fields(V& v) {
        v("PositionOffset", PositionOffset);
        v("RaycastLength", RaycastLength);
    }

    void Awake() override;
    void OnEnable() override;

private:
    uint32_t mask_ = 0;
};

}  // namespace kz
