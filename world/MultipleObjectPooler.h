#pragma once
// The pool of ground-segment copies of the current area, and the choice of the next segment.
// It sits on the same scene node as the DistanceSpawner that lays the segments.
//
// Every copy is made once, when the run screen starts (3 per distinct ground template of the
// area), parked switched off under "[MultipleObjectPooler] <node name>" and named
// "<template name>-<index>". A copy is free while switched off, in use while on. Copies are
// matched back to their templates by the part of their name before the first "-", so template
// names contain no "-".
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Template.h"

namespace eng {
class Node;
}

namespace kz {

class StageControllerScript;

class MultipleObjectPooler : public eng::Component {
public:
    static constexpr int kCopiesPerTemplate = 3;
    static constexpr const char* kWaitingPoolPrefix = "[MultipleObjectPooler] ";

    /// The run screen's pooler, or null when there is none.
    static MultipleObjectPooler* Instance() { return _instance.Get(); }
    /// The name copies of `tpl` carry before their "-<index>": the template's root node name, or
    /// the last part of its path when the root has none.
    static std::string TemplateName(const eng::TemplateRef& tpl);

    bool PoolCanExpand = true;   // read only by the two general getters
    eng::Handle<eng::Node> _waitingPool;
    std::vector<eng::Handle<eng::Node>> _pooledGameObjects;  // creation order
    bool GroundDataOKFlg = false;
    eng::Handle<StageControllerScript> StageCtlSc;

    template <class V>
    void Fields(V& v) {
        v("PoolCanExpand", PoolCanExpand);
    }

    /// Makes every copy of the area's ground templates and hands them to the stages.
    void FillObjectPool(StageControllerScript& stageCtl);
    /// The next segment to lay: a free copy among the first stage's ground copies, the first one
    /// when `first` and it is free, else a random one; null when every copy is in use.
    eng::Node* GetStagePooledGameObject(bool first);
    void SetAllPoolObjectActive(bool on);
    /// Switches every copy off and breaks the spawner's chain (a stage change).
    void AllPoolObject_NotActive();
    void AllPoolObject_MoveStop();
    void AllPoolObject_MoveStart(float speed);

    /// A free copy from the whole pool (first: from the start, else random), a new one when none
    /// is free and PoolCanExpand; null otherwise.
    eng::Node* GetPooledGameObject(bool first);
    /// The first free copy with exactly this name, a new one of its template when none is free
    /// and PoolCanExpand; null otherwise.
    eng::Node* GetPooledGameObjectNamed(const std::string& name);
    /// The template a copy was made from; null for a node that is not one of the copies.
    const eng::TemplateRef* TemplateOf(const eng::Node& copy) const;

    void Awake() override;
    void OnDestroy() override;

private:
    /// One more copy, switched off, under the waiting pool, appended to the copy list.
    eng::Node& MakeCopy(const eng::TemplateRef& tpl);
    static bool InUse(const eng::Handle<eng::Node>& copy);

    inline static eng::Handle<MultipleObjectPooler> _instance;
    std::vector<eng::TemplateRef> copyTemplates_;  // parallel to _pooledGameObjects
};

}  // namespace kz
