#pragma once
// The pooled-object part of every ground segment and every spawned object: it measures the
// object's size each time the object is switched on, can switch it off after a lifetime, and its
// Destroy only switches the object off (the pool hands it out again).
//
// The bounds are the box around the solid colliders of the node and its active descendants (the
// pieces of a segment with gaps), or around its renderers with `boundsFrom` "renderer"; an object
// with neither uses its triggers. Segments are laid out symmetric about their node, so the node's
// x is the centre of that box.
#include <functional>
#include <string>

#include "engine/core/ChildComponentList.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/time/Routine.h"

namespace eng {
class Collider;
class Renderable;
}  // namespace eng

namespace kz {

class PoolableObject : public eng::Component {
public:
    float LifeTime = 0;   // above 0: switched off that many seconds after being switched on
    eng::Vec3 Size;       // full size of its bounds, measured at each switch-on
    std::string boundsFrom = "collider";

    template <class V>
    void Fields(V& v) {
        v("LifeTime", LifeTime);
        v("boundsFrom", boundsFrom);
    }

    /// The object's bounds now (world space), from the chosen collider or renderer.
    eng::Bounds GetBounds() const;
    /// Switches the object off; it becomes free in its pool.
    void Destroy();
    /// Raises the spawn-complete notification.
    void TriggerOnSpawnComplete();
    /// Called by TriggerOnSpawnComplete; empty unless someone listens.
    std::function<void(PoolableObject&)> OnSpawnComplete;

    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Routine DestroyAfterLifeTime();
    eng::RoutineHandle lifeRoutine_;
    mutable eng::ChildComponentList<eng::Collider> colliders_;
    mutable eng::ChildComponentList<eng::Renderable> renderables_;
};

}  // namespace kz
