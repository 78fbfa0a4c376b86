/*
 * Each frame CheckSpawn decides from the last segment whether to start a chain, extend it or wait,
 * and DistanceSpawn takes a copy from the pool and places it. The two share _lastSpawnedTransform,
 * the end of the chain, and _nextSpawnDistance, how far that end must travel before the next
 * segment is due.
 */
#include "world/DistanceSpawner.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "common/RunStatus.h"
#include "world/GroundPatternScript.h"
#include "world/MovingObject.h"
#include "world/PoolableObject.h"

namespace kz {

float DistanceSpawner::LastX(const eng::Node& last) const { return GetNode().InverseTransformPoint(last.Position()).x; }

// The upper bound is raised to the lower one if it is smaller, since std::clamp needs them in
// order; bounds of 2 and 0 give 2.
eng::Vec3 DistanceSpawner::ClampedPosition(const eng::Vec3& gap) const {
    return {gap.x, std::clamp(gap.y, MinimumYClamp, std::max(MinimumYClamp, MaximumYClamp)),
            std::clamp(gap.z, MinimumZClamp, std::max(MinimumZClamp, MaximumZClamp))};
}

void DistanceSpawner::CheckSpawn() {
    if (OnlySpawnWhileGameInProgress) {
        if (RunStatus::Is(EN_GAME_STATUS::PAUSE)) return;
        if (!GameInProgress()) {
            _lastSpawnedTransform.Reset();
            return;
        }
    }
    const eng::Node* last = _lastSpawnedTransform.Get();
    if (!last || !last->ActiveInHierarchy()) {
        DistanceSpawn(GetNode().Position() + MinimumGap, true);
        return;
    }
    // The distance is half the last segment's width, so a segment 10 wide is due for a successor
    // once its centre is left of -5.
    if (LastX(*last) < -_nextSpawnDistance) DistanceSpawn(GetNode().Position(), false);
}

void DistanceSpawner::DistanceSpawn(const eng::Vec3& position, bool first) {
    eng::Node* copy = Spawn(position, Activation::Later, first ? Order::First : Order::Next);
    eng::Random& random = GetWorld().GetRandom();
    if (!copy) {
        _lastSpawnedTransform.Reset();
        _nextSpawnDistance = random.Range(MinimumGap.x, MaximumGap.x);
        return;
    }
    auto* poolable = copy->GetComponent<PoolableObject>();
    if (!poolable) FailNoPoolable(*copy);

    const eng::Node& self = GetNode();
    const eng::Quat rotation = self.Rotation();
    if (SpawnRotatedToDirection) copy->SetRotation(rotation * copy->Rotation());
    if (auto* mover = copy->GetComponent<MovingObject>()) mover->Direction = rotation.Rotate({-1, 0, 0});
    if (auto* pattern = copy->GetComponent<GroundPatternScript>()) {
        pattern->SetItemRandom();
        pattern->SetFallYuka();
    }
    // A switched-off last segment still marks where the chain went on.
    if (const eng::Node* last = _lastSpawnedTransform.Get()) {
        copy->SetPosition(self.Position());
        const float wLast = last->GetComponent<PoolableObject>() ? last->GetComponent<PoolableObject>()->Size.x : 0;
        // Centre to centre is half of both widths: with the last segment at -5.1 and 10 wide, a
        // new one 8 wide goes to -5.1 + 5 + 4 = 3.9.
        const float along = LastX(*last) + wLast * 0.5f + poolable->Size.x * 0.5f;
        copy->Translate(rotation.Rotate({along, 0, 0}));
        const eng::Vec3 gap{random.Range(MinimumGap.x, MaximumGap.x) * 0.5f, random.Range(MinimumGap.y, MaximumGap.y) * 0.5f,
                            random.Range(MinimumGap.z, MaximumGap.z) * 0.5f};
        copy->Translate(rotation.Rotate(ClampedPosition(gap)));
    }
    // Activation was put off when the copy was taken, so the spawn is completed only once the copy
    // has its final place.
    CompleteSpawn(*copy);
    _nextSpawnDistance = poolable->Size.x * 0.5f;
    _lastSpawnedTransform = copy;
}

}  // namespace kz
