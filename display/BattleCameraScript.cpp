/*
 * Adjusts the orthographic camera on its node to the window's shape, by way of BattleCameraFactor.
 */
#include "display/BattleCameraScript.h"

#include "display/ScreenFit.h"
#include "engine/core/ContentError.h"
#include "engine/core/Node.h"
#include "engine/render/Camera.h"

namespace kz {

void BattleCameraScript::Awake() {
    camera_ = GetNode().GetComponent<eng::Camera>();
    if (!camera_) throw eng::ContentError("node \"" + GetNode().Name() + "\"", "BattleCameraScript", "needs a Camera on the same node");
    // Saved before the first fit, since Fit multiplies it: 5 on a 1280 × 960 screen becomes 5 ×
    // 1.331 = 6.66.
    baseSize_ = camera_->OrthographicSize();
    FitNow();
}

void BattleCameraScript::Fit(eng::Vec2 screen) {
    if (!camera_) return;
    camera_->SetOrthographicSize(baseSize_ * BattleCameraFactor(screen));
    TraceFit("camera", GetNode(), "size", camera_->OrthographicSize(), screen);
}

}  // namespace kz
