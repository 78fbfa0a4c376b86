#pragma once
// A cover scale for full-screen pictures: the node grows by the aspect mismatch plus 1 % in every
// direction, so a picture laid out at 1136 × 640 covers any screen. A screen of the reference
// shape leaves the node as it was laid out.
#include "display/ScreenFitter.h"

namespace kz {

class AllScalerScript : public ScreenFitter {
public:
    void Awake() override;

protected:
    void Fit(eng::Vec2 screen) override;

private:
    eng::Vec3 base_{1, 1, 1};
};

}  // namespace kz
