/*
 * Fills the run's pool table, warms the pools up and brings finished copies back under the shared
 * root. Open publishes the instance through a static pointer and stores the owner, and
 * ReversPoolObj gives up without them because that owner runs the parking routine. SetPoolData
 * completes the table before it takes the first warm-up copy through Pool.
 */
#include "world/RunPools.h"

#include "common/RunStatus.h"
#include "engine/core/ContentError.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/time/Routine.h"
#include "world/PoolScript.h"

namespace kz {

namespace {

eng::Routine ParentChangeCoroutine(eng::Handle<eng::Node> node) {
    co_await eng::NextFrame();
    // The run may have closed during the one-frame wait, so the pools, the status and the root are
    // all looked up after it.
    if (!RunPools::Current()) {
        eng::Log::Dev("RunManager消えてるよ2");
        co_return;
    }
    if (RunStatus::Over()) co_return;
    eng::Node* root = PoolScript::GetTransform();
    // A copy handed out again meanwhile (a coin laid on a new segment) stays where its taker put it.
    if (node && root && node.Get() != root && !node->ActiveInHierarchy()) node->SetParent(root);
}

}  // namespace

void RunPools::Open(eng::Component& owner) {
    owner_ = &owner;
    current_ = this;
}

RunPools::~RunPools() { Withdraw(); }

void RunPools::Withdraw() {
    // Clears the pointer only if it is still ours, so an older instance destroyed late cannot
    // unregister a newer one.
    if (current_ == this) current_ = nullptr;
}

PoolScript* RunPools::Pool(EN_POOL_OBJ pool) const { return PlayerPoolObj[static_cast<size_t>(pool)].Get(); }

void RunPools::SetPoolData(eng::World& world, const std::array<eng::TemplateRef, kPoolObjCount>& templates,
                           const std::string& file, const std::string& jsonPath) {
    for (size_t i = 0; i < kPoolObjCount; ++i) {
        // Templates are checked one by one: a throw at index 3 leaves pools 0 to 2 made.
        if (!templates[i]) throw eng::ContentError(file, jsonPath + "/" + std::to_string(i), "every pool template must be set");
        const PoolSize& size = kPoolSizes[i];
        PlayerPoolObj[i] = &PoolScript::GetObjectPool(world, templates[i], size.maxCount, size.prepareCount, size.interval);
    }
    for (const PoolWarmUpStep& step : kPoolWarmUp) {
        // The step's first pool sets the rounds for its whole group: with prepareCount 30 and
        // three pools, 30 rounds ask for 90 copies, one from each pool in turn.
        const int rounds = PoolSizeOf(step.pools[0]).prepareCount;
        for (int r = 0; r < rounds; ++r)
            for (int k = 0; k < step.count; ++k)
                if (PoolScript* p = Pool(step.pools[static_cast<size_t>(k)]))
                    if (eng::Node* copy = p->GetInstance()) copy->SetPosition({-20, 0, 0});
    }
}

void RunPools::ReversPoolObj(eng::Node* node, bool /*nowflg*/) {
    RunPools* self = Current();
    eng::Component* owner = self ? self->owner_.Get() : nullptr;
    if (!owner) {
        eng::Log::Dev("RunManager消えてるよ");
        return;
    }
    eng::Node* root = PoolScript::GetTransform();
    if (!node || !root || node == root) return;
    owner->StartRoutine(ParentChangeCoroutine(node));
}

}  // namespace kz
