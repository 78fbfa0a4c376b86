/*
 * Steps the node once a frame by Direction, scaled by Speed / 10, the level's speed and the frame
 * time.
 */
#include "world/MovingObject.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "run/LevelManager.h"
#include "common/RunStatus.h"

namespace kz {

void MovingObject::Move() {
    if (!RunStatus::WorldMoves()) return;  // with no run (other screens) it always moves
    const float dt = GetWorld().GetTime().DeltaTime();
    float factor = Speed / 10.0f;
    if (const LevelManager* level = LevelManager::Instance()) factor *= level->Speed();
    _movement = Direction * (factor * dt);
    GetNode().Translate(_movement);
    // Raised after the step, so acceleration first shows in the next frame's movement.
    Speed += Acceleration * dt;
}

}  // namespace kz
