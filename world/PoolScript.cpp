/*
 * Keeps a pool of copies for a template and reuses switched-off ones before making more.
 * GetObjectPool finds the template's pool or adds one to a shared root node; GetInstance then
 * returns a copy already switched on, and switching it off makes it free again. OnDestroy destroys
 * the copies still alive, whichever parent they have by then.
 */
#include "world/PoolScript.h"

#include <utility>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"

namespace kz {
namespace {

bool SameTemplate(const eng::TemplateRef& a, const eng::TemplateRef& b) { return a.get() == b.get(); }

}  // namespace

PoolScript::PoolScript(PoolDef def)
    : templateRef(std::move(def.templateRef)),
      maxCount(def.maxCount),
      prepareCount(def.prepareCount),
      interval_(def.interval) {}

// The remembered root counts only if it belongs to this world and is not about to be destroyed;
// otherwise GetObjectPool looks for one by path or creates it.
eng::Node* PoolScript::RootIn(const eng::World& world) {
    eng::Node* root = poolAttachedObject.Get();
    return root && &root->GetWorld() == &world && !root->IsDestroyRequested() ? root : nullptr;
}

eng::Node* PoolScript::GetTransform() { return poolAttachedObject.Get(); }

PoolScript& PoolScript::GetObjectPool(eng::World& world, const eng::TemplateRef& tpl, int mcount, int pcount, int ival) {
    eng::Node* root = RootIn(world);
    if (!root) {
        root = world.Find(kRootPath);
        if (!root || root->IsDestroyRequested()) root = &world.CreateNode(kRootName);
        poolAttachedObject = root;
    }
    for (const auto& c : root->Components())
        if (auto* pool = dynamic_cast<PoolScript*>(c.get()); pool && SameTemplate(pool->templateRef, tpl)) return *pool;
    // A pool may also sit on a node other than the root. Whichever is found keeps its own limits:
    // mcount, pcount and ival matter only when a new pool is added.
    std::vector<PoolScript*> pools;
    world.FindObjectsOfType(pools);
    for (PoolScript* pool : pools)
        if (SameTemplate(pool->templateRef, tpl)) return *pool;
    return root->AddComponent<PoolScript>(PoolDef{.templateRef = tpl, .maxCount = mcount, .prepareCount = pcount, .interval = ival});
}

eng::Node* PoolScript::GetInstance() { return GetInstance(&GetNode()); }

eng::Node* PoolScript::GetInstance(eng::Node* parent) {
    // One pass drops the destroyed copies (shrinking in place, which never allocates) and finds
    // the first free one in creation order. A copy whose destruction was asked for this frame
    // counts as destroyed: handed out, it would vanish under the taker at the end of the frame.
    eng::Node* free = nullptr;
    size_t kept = 0;
    for (size_t i = 0; i < pooledObjectList.size(); ++i) {
        eng::Node* copy = pooledObjectList[i].Get();
        if (!copy || copy->IsDestroyRequested()) continue;
        if (!free && !copy->ActiveSelf()) free = copy;
        // Since kept never passes i, no unread handle is overwritten. If the second of five is
        // gone, the other four end up in slots 0 to 3 and resize drops the last.
        pooledObjectList[kept++] = pooledObjectList[i];
    }
    pooledObjectList.resize(kept);
    if (free) {
        free->SetParent(parent);
        free->SetActive(true);
        return free;
    }
    // Reached only when every live copy is on. Destroyed ones have already been dropped, so they
    // do not use up the limit.
    if (static_cast<int>(pooledObjectList.size()) >= maxCount) return nullptr;
    if (!templateRef) {
        eng::Log::Dev("PoolScript on '", GetNode().Name(), "' has no template to copy");
        return nullptr;
    }
    eng::Node& copy = GetWorld().Instantiate(templateRef, parent);
    copy.SetActive(true);
    pooledObjectList.emplace_back(copy);
    return &copy;
}

void PoolScript::SetInterval(int value) {
    if (value != interval_) StopAllRoutines();
    interval_ = value;
}

eng::Routine PoolScript::IntervalCheck() { co_await eng::NextFrame(); }

void PoolScript::OnEnable() {
    if (interval_ > 0) StartRoutine(IntervalCheck());
}

void PoolScript::OnDisable() { StopAllRoutines(); }

void PoolScript::OnDestroy() {
    eng::World& world = GetWorld();
    if (eng::Node* root = RootIn(world)) {
        bool otherPool = false;
        for (const auto& c : root->Components())
            otherPool = otherPool || (c.get() != this && dynamic_cast<PoolScript*>(c.get()));
        // The shared handle is let go only with the last pool on the root; the others still rely
        // on it.
        if (!otherPool) poolAttachedObject.Reset();
    }
    for (const auto& h : pooledObjectList)
        if (eng::Node* copy = h.Get()) world.Destroy(*copy);
    pooledObjectList.clear();
}

}  // namespace kz
