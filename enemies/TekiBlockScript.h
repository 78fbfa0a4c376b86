#pragma once
// The falling block some attacks drop: it falls by its own body, and once a short ray finds the
// ground under it, it scrolls away with the ground.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace kz {

class MovingObject;

class TekiBlockScript : public eng::Component {
public:
    bool FirestGroundFlg = false;
    uint32_t MaskLayer = 0;
    float RaySize = 1.2f;
    eng::Vec3 TaikiPos{20, 0, -12};
    eng::Handle<MovingObject> MyMovingObj;

    template <class V>
    void Fields(V& v) {
        v("MaskLayer", MaskLayer);
        v("RaySize", RaySize);
    }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};

}  // namespace kz
