#include "world/PoolableObject.h"

#include <algorithm>
#include <type_traits>

#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderable.h"

namespace kz {

namespace {

void Grow(eng::Bounds& box, bool& any, const eng::Bounds& b) {
    if (!any) {
        box = b;
        any = true;
        return;
    }
    const eng::Vec3 lo{std::min(box.center.x - box.extents.x, b.center.x - b.extents.x),
                       std::min(box.center.y - box.extents.y, b.center.y - b.extents.y),
                       std::min(box.center.z - box.extents.z, b.center.z - b.extents.z)};
    const eng::Vec3 hi{std::max(box.center.x + box.extents.x, b.center.x + b.extents.x),
                       std::max(box.center.y + box.extents.y, b.center.y + b.extents.y),
                       std::max(box.center.z + box.extents.z, b.center.z + b.extents.z)};
    box = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

// Solid colliders (or, when there are none, renderers) of the node and its active descendants.
// Triggers are left out: coins riding on a segment must not change its size.
template <class T>
void Collect(const eng::Node& node, eng::ChildComponentList<T>& list, eng::Bounds& box, bool& any) {
    list.ForEach(node, [&](const T& t) {
        if (!t.Enabled()) return;
        if constexpr (std::is_same_v<T, eng::Collider>) {
            if (t.isTrigger) return;
        }
        Grow(box, any, t.WorldBounds());
    });
}

}  // namespace

// Asked at every spawn and by the recycler every frame: the colliders and renderers are gathered
// once per change of the object's tree, not searched for each time.
eng::Bounds PoolableObject::GetBounds() const {
    const eng::Node& node = GetNode();
    eng::Bounds box{node.Position(), {0, 0, 0}};
    bool any = false;
    if (boundsFrom != "renderer") Collect(node, colliders_, box, any);
    if (!any) Collect(node, renderables_, box, any);
    if (!any && boundsFrom != "renderer") {
        // Only triggers: their box is the object's.
        colliders_.ForEach(node, [&](const eng::Collider& c) {
            if (c.Enabled()) Grow(box, any, c.WorldBounds());
        });
    }
    return box;
}

void PoolableObject::Destroy() { GetNode().SetActive(false); }

void PoolableObject::TriggerOnSpawnComplete() {
    if (OnSpawnComplete) OnSpawnComplete(*this);
}

void PoolableObject::OnEnable() {
    Size = GetBounds().Size();
    if (LifeTime > 0) lifeRoutine_ = StartRoutine(DestroyAfterLifeTime());
}

void PoolableObject::OnDisable() { lifeRoutine_ = {}; }

eng::Routine PoolableObject::DestroyAfterLifeTime() {
    co_await eng::WaitSeconds(LifeTime);
    Destroy();
}

}  // namespace kz
