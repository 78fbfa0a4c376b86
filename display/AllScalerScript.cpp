/*
 * Scales its node evenly so that a picture covers the screen. Awake saves the laid-out scale
 * before fitting, because Fit overwrites it.
 */
#include "display/AllScalerScript.h"

#include "display/ScreenFit.h"
#include "engine/core/Node.h"

namespace kz {

void AllScalerScript::Awake() {
    base_ = GetNode().LocalScale();
    FitNow();
}

void AllScalerScript::Fit(eng::Vec2 screen) {
    const float s = CoverScale(screen);
    const float k = s == 0 ? 0 : s + 0.01f;
    GetNode().SetLocalScale(s == 0 ? base_ : eng::Vec3{k, k, k});
    TraceFit("node", GetNode(), "scale", s == 0 ? base_.x : k, screen);
}

}  // namespace kz
