#pragma once
// Moves its object along Direction with the world: Speed 10 moves it exactly at the scroll speed,
// 0 not at all. It moves only while the run manager lets the world move, and every life of a
// pooled copy starts again at the initial speed.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace kz {

class MovingObject : public eng::Component {
public:
    float Speed = 0;
    float Acceleration = 0;
    eng::Vec3 Direction{-1, 0, 0};
    eng::Vec3 _movement;      // the last step
    float _initialSpeed = 0;

    template <class V>
    void Fields(V& v) {
        v("Speed", Speed);
        v("Acceleration", Acceleration);
        v("Direction", Direction);
    }

    void SetInitialSpeed(float tf) { _initialSpeed = tf; }
    /// One movement step for this frame.
    void Move();

    void Awake() override { _initialSpeed = Speed; }
    void OnEnable() override { Speed = _initialSpeed; }
    void Update() override { Move(); }
};

}  // namespace kz
