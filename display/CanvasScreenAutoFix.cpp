/*
 * Sets the canvas scaler's match between width and height from the screen's shape. Awake finds the
 * scaler and fits once; later size changes reach Fit through ScreenFitter::Update, so it tests the
 * handle again.
 */
#include "display/CanvasScreenAutoFix.h"

#include "display/ScreenFit.h"
#include "engine/core/ContentError.h"
#include "engine/core/Node.h"
#include "engine/ui/CanvasScaler.h"

namespace kz {

void CanvasScreenAutoFix::Awake() {
    scaler_ = GetNode().GetComponent<eng::CanvasScaler>();
    if (!scaler_) throw eng::ContentError("node \"" + GetNode().Name() + "\"", "CanvasScreenAutoFix", "needs a CanvasScaler on the same node");
    FitNow();
}

void CanvasScreenAutoFix::Fit(eng::Vec2 screen) {
    if (!scaler_) return;
    scaler_->matchWidthOrHeight = CanvasMatchFor(screen);
    TraceFit("canvas", GetNode(), "match", scaler_->matchWidthOrHeight, screen);
}

}  // namespace kz
