/*
 * Asks the LevelManager each frame whether the bounds of the PoolableObject on the same node meet
 * the recycle condition, and if so calls its Destroy. Start fetches that component once; without
 * it or a LevelManager, Update does nothing.
 */
#include "world/OutOfBoundsRecycle.h"

#include "engine/core/Node.h"
#include "engine/platform/Log.h"
#include "run/LevelManager.h"
#include "world/PoolableObject.h"

namespace kz {

void OutOfBoundsRecycle::Start() {
    pooled_ = GetComponent<PoolableObject>();
    if (!pooled_) eng::Log::Dev("OutOfBoundsRecycle on '", GetNode().Name(), "' needs a PoolableObject beside it");
}

void OutOfBoundsRecycle::Update() {
    PoolableObject* pooled = pooled_.Get();
    LevelManager* level = LevelManager::Instance();
    if (!pooled || !level) return;
    if (level->CheckRecycleCondition(pooled->GetBounds(), DestroyDistanceBehindBounds)) pooled->Destroy();
}

}  // namespace kz
