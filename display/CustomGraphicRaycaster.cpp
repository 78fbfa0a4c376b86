/*
 * Hands its priority to the canvas on the same node once, in Awake; a priority changed later is
 * not passed on.
 */
#include "display/CustomGraphicRaycaster.h"

#include "engine/core/ContentError.h"
#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"

namespace kz {

void CustomGraphicRaycaster::Awake() {
    auto* canvas = GetNode().GetComponent<eng::Canvas>();
    if (!canvas) throw eng::ContentError("node \"" + GetNode().Name() + "\"", "CustomGraphicRaycaster", "needs a Canvas on the same node");
    canvas->SetHitOrder(priority);
}

}  // namespace kz
