#pragma once
// The cover scale of AllScalerScript applied to the node's width only (height and depth stay as
// laid out): for bands that must reach both sides of any screen.
#include "display/ScreenFitter.h"

namespace kz {

class WidthScaleScript : public ScreenFitter {
public:
    void Awake() override;

protected:
    void Fit(eng::Vec2 screen) override;

private:
    eng::Vec3 base_{1, 1, 1};
};

}  // namespace kz
