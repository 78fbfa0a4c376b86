#pragma once
// On a canvas with a scaler: the layout keeps the reference height on screens wider than
// 1136 × 640 and the reference width on all others, so nothing laid out for the reference screen
// is ever cut off.
#include "display/ScreenFitter.h"

namespace eng {
class CanvasScaler;
}

namespace kz {

class CanvasScreenAutoFix : public ScreenFitter {
public:
    void Awake() override;

protected:
    void Fit(eng::Vec2 screen) override;

private:
    eng::Handle<eng::CanvasScaler> scaler_;
};

}  // namespace kz
