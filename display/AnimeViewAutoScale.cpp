/*
 * Scales its node by the portrait factor, multiplying the scale saved in Start, so repeated fits
 * do not build on each other.
 */
#include "display/AnimeViewAutoScale.h"

#include "display/ScreenFit.h"
#include "engine/core/Node.h"

namespace kz {

void AnimeViewAutoScale::Start() {
    base_ = GetNode().LocalScale();
    FitNow();
}

void AnimeViewAutoScale::Fit(eng::Vec2 screen) {
    const float k = PortraitArtFactor(screen);
    GetNode().SetLocalScale(base_ * k);
    TraceFit("node", GetNode(), "portrait", k, screen);
}

}  // namespace kz
