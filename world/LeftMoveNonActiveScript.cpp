#include "world/LeftMoveNonActiveScript.h"

#include "engine/core/Node.h"
#include "engine/platform/Log.h"
#include "common/RunStatus.h"
#include "world/RunPools.h"

namespace kz {

void LeftMoveNonActiveScript::Update() {
    if (RunStatus::Over()) return;
    if (GetNode().Position().x < kLeftEdgeX) ReturnToPool("RM Del 3");
}

void LeftMoveNonActiveScript::OnDisable() {
    eng::Node& node = GetNode();
    // Switched off by itself (nothing more to do), or going away with its screen.
    if (!node.ActiveSelf() || node.IsDestroyRequested()) return;
    if (RunStatus::Over()) return;
    ReturnToPool("RM Del 5");
}

void LeftMoveNonActiveScript::ReturnToPool(const char* lostMessage) {
    eng::Node& node = GetNode();
    node.SetActive(false);
    if (RunPools::Current()) RunPools::ReversPoolObj(&node, false);
    else eng::Log::Dev(lostMessage);
}

}  // namespace kz
