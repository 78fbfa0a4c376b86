#include "world/SelfDestruct.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace kz {

void SelfDestruct::Start() {
    if (selfdestruct_in == 0) return;
    // A deadline rather than a routine: routines stop while the node is switched off.
    due_ = GetWorld().GetTime().TimeSinceStart() + selfdestruct_in;
    armed_ = true;
    CheckDue();
}

void SelfDestruct::CheckDue() {
    if (!armed_ || GetWorld().GetTime().TimeSinceStart() < due_) return;
    armed_ = false;
    GetWorld().Destroy(GetNode());
}

}  // namespace kz
