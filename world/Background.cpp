/*
 * Turns the run's scroll speed into a horizontal texture offset, set anew in each frame in which
 * the world moves and the layer is not stopped.
 */
#include "world/Background.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/platform/Log.h"
#include "engine/render/ScrollingQuad.h"
#include "run/LevelManager.h"
#include "common/RunStatus.h"

namespace kz {

void Background::Start() {
    TempVec2 = {0, 0};
    MyRenderer = GetComponent<eng::ScrollingQuad>();
    if (!MyRenderer) eng::Log::Dev("Background on '", GetNode().Name(), "' has no ScrollingQuad to scroll");
}

void Background::Update() {
    if (!RunStatus::WorldMoves()) return;  // with no run (other screens) it always moves
    if (ParallaxSpeed <= 0) return;
    const LevelManager* level = LevelManager::Instance();
    const float s = level ? level->Speed() : 10.0f;
    const float turns = ParallaxSpeed * s / 30.0f;
    // Only the fraction of a turn is kept: 0.5 × 90 / 30 = 1.5 turns gives an offset of 0.5.
    TempVec2.x = turns - std::floor(turns);
    if (eng::ScrollingQuad* quad = MyRenderer.Get()) quad->SetTextureOffset(TempVec2);
}

}  // namespace kz
