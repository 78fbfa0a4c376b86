/*
 * Gives the camera on its node a fixed-aspect viewport, worked out from the present screen size at
 * the first fit and after each resize.
 */
#include "display/AspectUtility.h"

#include "display/ScreenFit.h"
#include "engine/core/ContentError.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace kz {

void AspectUtility::Awake() {
    // Overwrites whatever the fields held before; a later change to them shows at the next
    // SetAspect or resize.
    m_x_aspect = 9;
    m_y_aspect = 16;
    camera_ = GetNode().GetComponent<eng::Camera>();
    if (!camera_) throw eng::ContentError("node \"" + GetNode().Name() + "\"", "AspectUtility", "needs a Camera on the same node");
    FitNow();
}

eng::RectF AspectUtility::calcAspect(float w, float h) const { return CalcAspect(w, h, ScreenSize(GetWorld())); }

void AspectUtility::SetAspect() {
    if (camera_) camera_->viewport = calcAspect(m_x_aspect, m_y_aspect);
}

void AspectUtility::Fit(eng::Vec2 screen) {
    SetAspect();
    if (camera_) TraceFit("camera", GetNode(), "viewport", camera_->viewport.w, screen);
}

}  // namespace kz
