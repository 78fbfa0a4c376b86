/*
 * Counts destroyTime down by each frame's delta, then destroys the node.
 */
#include "world/destroyThisTimed.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace kz {

void destroyThisTimed::Start() {
    left_ = destroyTime;
    armed_ = destroyTime > 0;
}

void destroyThisTimed::Update() {
    if (!armed_) return;
    left_ -= GetWorld().GetTime().DeltaTime();
    if (left_ > 0) return;
    // Disarmed first, so a further Update cannot request destruction twice.
    armed_ = false;
    GetWorld().Destroy(GetNode());
}

}  // namespace kz
