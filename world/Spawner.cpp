/*
 * Turns a free copy from the pooler into a placed, active ground segment. Spawn first checks
 * whether spawning is allowed, then takes the copy, scales, positions and rotates it, switches it
 * on and, if asked, completes the spawn. The pooler handle is shared by these steps and looked up
 * again through Pooler while it is empty.
 */
#include "world/Spawner.h"

#include "engine/core/ContentError.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "common/RunStatus.h"
#include "world/MultipleObjectPooler.h"
#include "world/PoolableObject.h"
#include "world/ReactivateOnSpawn.h"

namespace kz {

void Spawner::Awake() {
    _startTime = static_cast<float>(GetWorld().GetTime().TimeSinceStart());
    _objectPooler = GetComponent<MultipleObjectPooler>();
}

MultipleObjectPooler* Spawner::Pooler() {
    if (!_objectPooler) _objectPooler = GetComponent<MultipleObjectPooler>();  // added after us
    return _objectPooler.Get();
}

bool Spawner::GameInProgress() { return RunStatus::Running(); }

// Names the template's file in the error when the pooler knows the copy's template, otherwise
// falls back to the copy's own name.
void Spawner::FailNoPoolable(const eng::Node& copy) const {
    std::string file = copy.Name();
    if (const MultipleObjectPooler* pooler = _objectPooler.Get())
        if (const eng::TemplateRef* tpl = pooler->TemplateOf(copy); tpl && *tpl) file = (*tpl)->Path() + ".json";
    throw eng::ContentError(file, "$.components",
                            GetNode().Name() + " is trying to spawn objects that don't have a PoolableObject component.");
}

// Listeners run before the children are reactivated, and only direct children are visited, not
// deeper descendants.
void Spawner::CompleteSpawn(eng::Node& copy) {
    if (auto* poolable = copy.GetComponent<PoolableObject>()) poolable->TriggerOnSpawnComplete();
    for (eng::Node* child : copy.Children())
        if (auto* r = child->GetComponent<ReactivateOnSpawn>()) r->Reactivate();
}

eng::Node* Spawner::Spawn(const eng::Vec3& position, Activation triggerObjectActivation, Order first) {
    if (OnlySpawnWhileGameInProgress && !GameInProgress()) return nullptr;
    eng::World& world = GetWorld();
    // These checks come before the pooler is asked, so a refused spawn uses up no segment. With
    // _startTime 12 and InitialDelay 3, calls return null until game time 15.
    if (world.GetTime().TimeSinceStart() - _startTime < InitialDelay || !Spawning) return nullptr;
    MultipleObjectPooler* pooler = Pooler();
    eng::Node* copy = pooler ? pooler->GetStagePooledGameObject(first == Order::First) : nullptr;
    if (!copy) return nullptr;

    eng::Random& random = world.GetRandom();
    if (PreserveRatio) {
        // One draw from the x range serves all axes; the y and z ranges are not read here.
        const float f = random.Range(MinimumSize.x, MaximumSize.x);
        copy->SetLocalScale({f, f, f});
    } else {
        const float sx = random.Range(MinimumSize.x, MaximumSize.x);
        const float sy = random.Range(MinimumSize.y, MaximumSize.y);
        const float sz = random.Range(MinimumSize.z, MaximumSize.z);
        copy->SetLocalScale({sx, sy, sz});
    }
    if (!copy->GetComponent<PoolableObject>()) FailNoPoolable(*copy);

    copy->SetPosition(position);
    const float rx = random.Range(MinimumRotation.x, MaximumRotation.x);
    const float ry = random.Range(MinimumRotation.y, MaximumRotation.y);
    const float rz = random.Range(MinimumRotation.z, MaximumRotation.z);
    copy->SetRotation(eng::Quat::FromEulerDegrees({rx, ry, rz}));
    // Switched on only after scale, position and rotation are set, because
    // PoolableObject::OnEnable measures Size from the world bounds at that moment.
    copy->SetActive(true);

    // With Later, the copy is returned active but with neither the notification raised nor its
    // children reactivated.
    if (triggerObjectActivation == Activation::Now) CompleteSpawn(*copy);
    return copy;
}

}  // namespace kz
