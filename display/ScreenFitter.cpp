#include "display/ScreenFitter.h"

#include "display/ScreenFit.h"
#include "engine/core/World.h"

namespace kz {

void ScreenFitter::FitNow() {
    fitted_ = ScreenSize(GetWorld());
    if (fitted_.x > 0 && fitted_.y > 0) Fit(fitted_);
}

void ScreenFitter::Update() {
    if (fitted_.x < 0) return;  // not fitted yet (a first-frame fitter before its first frame)
    const eng::Vec2 now = ScreenSize(GetWorld());
    if (now.x != fitted_.x || now.y != fitted_.y) FitNow();
}

}  // namespace kz
