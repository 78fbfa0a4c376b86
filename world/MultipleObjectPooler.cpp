/*
 * Builds the ground copies in FillObjectPool and then answers requests for a free one. Copies and
 * their templates sit in two lists that grow together in MakeCopy, so an index into one is valid
 * in the other. The getters return a copy still switched off: it counts as taken only once the
 * caller switches it on, and until then a second call may return the same one.
 * GetStagePooledGameObject gives null while StageCtlSc is unset, so FillObjectPool has to come
 * first.
 */
#include "world/MultipleObjectPooler.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "world/DistanceSpawner.h"
#include "world/MovingObject.h"
#include "world/PoolableObject.h"
#include "world/StageControllerScript.h"

namespace kz {

std::string MultipleObjectPooler::TemplateName(const eng::TemplateRef& tpl) {
    if (!tpl) return {};
    if (!tpl->Root().name.empty()) return tpl->Root().name;
    // A reference without a path of its own falls back to the template's. "ground/base_a" gives
    // "base_a"; a path with no slash is returned whole.
    const std::string& path = tpl.path.empty() ? tpl->Path() : tpl.path;
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void MultipleObjectPooler::Awake() { _instance = this; }

void MultipleObjectPooler::OnDestroy() {
    // Cleared only while it still points here, so a pooler that woke later keeps its place when an
    // older one goes.
    if (_instance.Get() == this) _instance.Reset();
}

// A copy that is gone or about to be destroyed counts as in use, so the getters pass over it.
bool MultipleObjectPooler::InUse(const eng::Handle<eng::Node>& copy) {
    const eng::Node* n = copy.Get();
    return !n || n->IsDestroyRequested() || n->ActiveSelf();
}

eng::Node& MultipleObjectPooler::MakeCopy(const eng::TemplateRef& tpl) {
    eng::Node& parent = *_waitingPool;
    // The parent is off while the copy is made, so the copy wakes only when it is first laid.
    const bool parentOn = parent.ActiveSelf();
    parent.SetActive(false);
    eng::Node& copy = GetWorld().Instantiate(tpl, &parent);
    copy.SetActive(false);
    // Restored only after the copy itself is off; the other way round the copy could wake here.
    parent.SetActive(parentOn);
    // The number is the list size before the append, so it starts at 0 and runs on across
    // templates.
    copy.SetName(TemplateName(tpl) + "-" + std::to_string(_pooledGameObjects.size()));
    _pooledGameObjects.emplace_back(copy);
    copyTemplates_.push_back(tpl);
    return copy;
}

void MultipleObjectPooler::FillObjectPool(StageControllerScript& stageCtl) {
    StageCtlSc = &stageCtl;
    if (eng::Node* old = _waitingPool.Get()) GetWorld().Destroy(*old);
    _waitingPool = GetWorld().CreateNode(kWaitingPoolPrefix + GetNode().Name());
    // Both lists are emptied together, or their indexes would no longer match.
    _pooledGameObjects.clear();
    copyTemplates_.clear();

    // Stages that share a template add it once: one stage with A and B and another with B and C
    // give three entries, so nine copies.
    std::vector<eng::TemplateRef> distinct;
    for (const StageDataClass& stage : stageCtl.StageDatas)
        for (const eng::TemplateRef& tpl : stage.GroundBase) {
            if (!tpl) continue;
            bool seen = false;
            for (const eng::TemplateRef& d : distinct) seen = seen || d.get() == tpl.get();
            if (!seen) distinct.push_back(tpl);
        }
    _pooledGameObjects.reserve(distinct.size() * kCopiesPerTemplate);
    for (const eng::TemplateRef& tpl : distinct) {
        const std::string name = TemplateName(tpl);
        for (int k = 0; k < kCopiesPerTemplate; ++k) stageCtl.SetStageGround(MakeCopy(tpl), name);
    }
    stageCtl.MakeGoundObj();
    GroundDataOKFlg = true;
}

eng::Node* MultipleObjectPooler::GetStagePooledGameObject(bool first) {
    StageControllerScript* stageCtl = StageCtlSc.Get();
    if (!stageCtl || stageCtl->StageDatas.empty()) return nullptr;
    // Later stages change only the sprites: the first stage's copies serve the whole area.
    const std::vector<eng::Handle<eng::Node>>& candidates = stageCtl->StageDatas[0].GroundObj;
    const int n = static_cast<int>(candidates.size());
    eng::Random& random = GetWorld().GetRandom();
    int index = first ? 0 : random.Range(0, n);
    // The index test keeps an empty list from being read. Up to n random draws may hit the same
    // copy twice, so failing here does not prove that all are in use; the ordered scan below
    // settles that.
    for (int retries = 0; index < n && InUse(candidates[static_cast<size_t>(index)]) && retries < n; ++retries)
        index = random.Range(0, n);
    if (index >= n || InUse(candidates[static_cast<size_t>(index)])) {
        eng::Log::Dev("あんまりここには来てほしくない");
        for (const eng::Handle<eng::Node>& c : candidates)
            if (!InUse(c)) return c.Get();
        eng::Log::Dev("これが通ったら設計上超まずいので、必ずステージのグラウンドを増やすこと");
        return nullptr;
    }
    return candidates[static_cast<size_t>(index)].Get();
}

void MultipleObjectPooler::SetAllPoolObjectActive(bool on) {
    for (const eng::Handle<eng::Node>& h : _pooledGameObjects)
        if (eng::Node* copy = h.Get()) copy->SetActive(on);
}

void MultipleObjectPooler::AllPoolObject_NotActive() {
    for (const eng::Handle<eng::Node>& h : _pooledGameObjects)
        if (eng::Node* copy = h.Get())
            if (auto* poolable = copy->GetComponent<PoolableObject>()) poolable->Destroy();
    if (auto* spawner = GetComponent<DistanceSpawner>()) spawner->SetLastSpawnedNULL();
}

void MultipleObjectPooler::AllPoolObject_MoveStop() { AllPoolObject_MoveStart(0); }

// Sets only the current speed: a copy switched on later starts again from its initial speed,
// through MovingObject's OnEnable.
void MultipleObjectPooler::AllPoolObject_MoveStart(float speed) {
    for (const eng::Handle<eng::Node>& h : _pooledGameObjects)
        if (eng::Node* copy = h.Get())
            if (auto* mover = copy->GetComponent<MovingObject>()) mover->Speed = speed;
}

eng::Node* MultipleObjectPooler::GetPooledGameObject(bool first) {
    const int n = static_cast<int>(_pooledGameObjects.size());
    if (n == 0) return nullptr;
    eng::Random& random = GetWorld().GetRandom();
    const int start = first ? 0 : random.Range(0, n);
    int index = start;
    // Random draws come first, then a scan in creation order that finds any free copy the draws
    // missed, and only then a new copy.
    for (int retries = 0; InUse(_pooledGameObjects[static_cast<size_t>(index)]) && retries < n; ++retries)
        index = random.Range(0, n);
    if (!InUse(_pooledGameObjects[static_cast<size_t>(index)])) return _pooledGameObjects[static_cast<size_t>(index)].Get();
    for (const eng::Handle<eng::Node>& c : _pooledGameObjects)
        if (!InUse(c)) return c.Get();
    if (!PoolCanExpand || !_waitingPool) return nullptr;
    // Taken by value, because MakeCopy appends to copyTemplates_ and may move its elements. The
    // template is that of the slot picked first.
    const eng::TemplateRef tpl = copyTemplates_[static_cast<size_t>(start)];
    return &MakeCopy(tpl);
}

eng::Node* MultipleObjectPooler::GetPooledGameObjectNamed(const std::string& name) {
    const eng::TemplateRef* tpl = nullptr;
    for (size_t i = 0; i < _pooledGameObjects.size(); ++i) {
        const eng::Node* copy = _pooledGameObjects[i].Get();
        if (!copy || copy->Name() != name) continue;
        if (!InUse(_pooledGameObjects[i])) return _pooledGameObjects[i].Get();
        // Stays null when no copy carries the name, and then nothing new can be made. A new copy
        // gets the next number: asking for "base-2" with nine copies in the pool and that one in
        // use returns "base-9".
        tpl = &copyTemplates_[i];
    }
    if (!tpl || !PoolCanExpand || !_waitingPool) return nullptr;
    const eng::TemplateRef keep = *tpl;  // MakeCopy grows the list the pointer points into
    return &MakeCopy(keep);
}

const eng::TemplateRef* MultipleObjectPooler::TemplateOf(const eng::Node& copy) const {
    // Matches by node address, not by name. The pointer returned leads into copyTemplates_, so it
    // holds only until that list grows or is cleared.
    for (size_t i = 0; i < _pooledGameObjects.size(); ++i)
        if (_pooledGameObjects[i].Get() == &copy) return &copyTemplates_[i];
    return nullptr;
}

}  // namespace kz
