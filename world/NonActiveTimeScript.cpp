#include "world/NonActiveTimeScript.h"

#include "common/EN_GAME_STATUS.h"
#include "engine/core/Node.h"
#include "engine/platform/Log.h"
#include "engine/render/ParticleSystem.h"
#include "common/RunStatus.h"
#include "world/RunPools.h"

namespace kz {

void NonActiveTimeScript::Update() {
    eng::Node& node = GetNode();
    // Finished means no particle left alive, not just the end of emission.
    if (!ParticleSys.empty())
        if (const eng::ParticleSystem* first = ParticleSys.front().Get(); first && !first->IsAlive()) {
            node.SetActive(false);
            return;
        }
    if (node.Position().x < kLeftEdgeX) {
        for (const auto& ps : ParticleSys)
            if (eng::ParticleSystem* p = ps.Get()) p->Stop();
        node.SetActive(false);
    }
}

void NonActiveTimeScript::OnDisable() {
    eng::Node& node = GetNode();
    if (node.IsDestroyRequested()) return;  // going away with its screen
    if (RunStatus::Over()) {
        if (RunStatus::Is(EN_GAME_STATUS::GAME_END)) eng::Log::Dev("ここでエラーが出ていた。RunManagerのコルーチン");
        return;
    }
    if (!node.ActiveSelf()) return;  // switched off by itself: free where it is
    if (RunPools::Current()) RunPools::ReversPoolObj(&node, false);
    else eng::Log::Dev("RM Del 6");
}

}  // namespace kz
