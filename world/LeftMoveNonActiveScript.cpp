#include "world/LeftMoveNonActiveScript.h"

#include "engine/core/Node.h"
#include "engine/platform/Log.h"
#include "run/RunGameManagerScript.h"

namespace kz {

// Taken early too: a copy may be switched off with its segment before its first frame.
void LeftMoveNonActiveScript::Awake() { RunGManager = RunGameManagerScript::Instance(); }

void LeftMoveNonActiveScript::Start() {
    if (!RunGManager) RunGManager = RunGameManagerScript::Instance();
}

void LeftMoveNonActiveScript::Update() {
    const RunGameManagerScript* run = RunGManager.Get();
    if (run && run->GameStatus_GameOver()) return;
    if (GetNode().Position().x < kLeftEdgeX) ReturnToPool("RM Del 3");
}

void LeftMoveNonActiveScript::OnDisable() {
    eng::Node& node = GetNode();
    // Switched off by itself (nothing more to do), or going away with its screen.
    if (!node.ActiveSelf() || node.IsDestroyRequested()) return;
    const RunGameManagerScript* run = RunGManager.Get();
    if (run && run->GameStatus_GameOver()) return;
    ReturnToPool("RM Del 5");
}

void LeftMoveNonActiveScript::ReturnToPool(const char* lostMessage) {
    eng::Node& node = GetNode();
    node.SetActive(false);
    if (RunGameManagerScript* run = RunGManager.Get()) run->ReversPoolObj(&node, false);
    else eng::Log::Dev(lostMessage);
}

}  // namespace kz
