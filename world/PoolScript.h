#pragma once
// A pool of reusable copies of one template (an effect, a coin, an item, a bullet, a small enemy).
// Copies are taken with GetInstance instead of being made, and go back by switching themselves
// off. Every pool of a screen sits on one shared root node, "ObjectPool" (the scene's own
// "/ObjectPool" when it has one), where finished copies are parked.
//
// A copy is free while it is switched off itself, in use while it is switched on. The pool makes a
// new copy only when none is free, never more than maxCount in all, and forgets a copy only once
// it has been destroyed. Taking a copy allocates nothing: the list grows only when a copy is made.
//
//   { "type": "PoolScript", "template": "Effects/CoinGet", "maxCount": 60, "prepareCount": 30, "interval": 5 }
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/time/Routine.h"

namespace eng {
class Node;
class World;
}  // namespace eng

namespace kz {

struct PoolDef {
    eng::TemplateRef templateRef;
    int maxCount = 50;
    int prepareCount = 30;
    int interval = 0;
};

class PoolScript : public eng::Component {
public:
    static constexpr const char* kRootName = "ObjectPool";
    static constexpr const char* kRootPath = "/ObjectPool";

    PoolScript() = default;
    explicit PoolScript(PoolDef def);

    eng::TemplateRef templateRef;  // what this pool copies; identifies the pool
    int maxCount = 50;             // most copies the pool will ever hold
    int prepareCount = 30;         // copies the owner means to pre-take (it does so itself)
    /// Every copy made by this pool, in use or free, in creation order (destroyed ones read empty
    /// until the next take drops them).
    std::vector<eng::Handle<eng::Node>> pooledObjectList;

    template <class V>
    void Fields(V& v) {
        v("template", templateRef);
        v("maxCount", maxCount);
        v("prepareCount", prepareCount);
        v("interval", interval_);
    }

    /// The pool of `tpl`: the first on the shared root, else the first anywhere in the scene, else
    /// a new one on the root with these sizes. A pool found keeps the sizes it was made with.
    static PoolScript& GetObjectPool(eng::World& world, const eng::TemplateRef& tpl, int mcount, int pcount, int ival);
    /// The shared root node, null until a pool has been asked for in this screen.
    static eng::Node* GetTransform();

    /// A copy under this pool's own node (the shared root), switched on; null when all maxCount
    /// copies are in use.
    eng::Node* GetInstance();
    /// A copy under `parent` (null: a root of the scene), switched on; null when all maxCount
    /// copies are in use.
    eng::Node* GetInstance(eng::Node* parent);

    int Interval() const { return interval_; }
    /// A different value stops the pool's running routines.
    void SetInterval(int value);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    /// The shared root if it was found in `world` and still lives.
    static eng::Node* RootIn(const eng::World& world);
    eng::Routine IntervalCheck();

    static inline eng::Handle<eng::Node> poolAttachedObject;
    int interval_ = 0;  // above 0: a check routine runs while the pool is enabled
};

}  // namespace kz
