/*
 * Counts NAcCt down by frame time and, separately, checks the node's x; OnEnable and Start both
 * refill the countdown.
 */
#include "world/NonActiveThisTimed.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace kz {

void NonActiveThisTimed::Update() {
    eng::Node& node = GetNode();
    if (NAcCt > 0) {
        NAcCt -= GetWorld().GetTime().DeltaTime();
        if (NAcCt <= 0) node.SetActive(false);
    }
    if (node.Position().x > kRightEdgeX) node.SetActive(false);
}

}  // namespace kz
