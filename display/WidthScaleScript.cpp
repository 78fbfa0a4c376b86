#include "display/WidthScaleScript.h"

#include "display/ScreenFit.h"
#include "engine/core/Node.h"

namespace kz {

void WidthScaleScript::Awake() {
    base_ = GetNode().LocalScale();
    FitNow();
}

void WidthScaleScript::Fit(eng::Vec2 screen) {
    const float s = CoverScale(screen);
    eng::Vec3 scale = base_;
    if (s != 0) scale.x = s + 0.01f;
    GetNode().SetLocalScale(scale);
    TraceFit("node", GetNode(), "width", scale.x, screen);
}

}  // namespace kz
