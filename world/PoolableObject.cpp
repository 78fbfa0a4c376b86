#include "world/PoolableObject.h"

#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderable.h"

namespace kz {

namespace {

template <class T>
const T* FirstBelow(const eng::Node& node) {
    if (const T* t = node.GetComponent<T>(); t && t->Enabled()) return t;
    for (const eng::Node* child : node.Children())
        if (!child->ActiveSelf()) continue;
        else if (const T* t = FirstBelow<T>(*child)) return t;
    return nullptr;
}

}  // namespace

eng::Bounds PoolableObject::GetBounds() const {
    const eng::Node& node = GetNode();
    if (boundsFrom == "renderer") {
        if (const auto* r = FirstBelow<eng::Renderable>(node)) return r->WorldBounds();
    } else if (const auto* c = FirstBelow<eng::Collider>(node)) {
        return c->WorldBounds();
    }
    return {node.Position(), {0, 0, 0}};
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
