#include "display/WidthScaleScript.h"

#include "display/ScreenFit.h"
#include "engine/core/Node.h"

namespace kz {

void WidthScaleScript::Awake() {
    base_ = GetNode().LocalScale();
    FitNow();
}

void WidthScaleScript::Fit(eng::Vec2 screen) {
    // Height and depth stay as they are now (a screen manager may scale the node itself).
    const float s = CoverScale(screen);
    eng::Vec3 scale = GetNode().LocalScale();
    scale.x = s != 0 ? s + 0.01f : base_.x;
    GetNode().SetLocalScale(scale);
    TraceFit("node", GetNode(), "width", scale.x, screen);
}

}  // namespace kz
