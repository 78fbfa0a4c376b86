#pragma once
// On the run camera: its orthographic size is multiplied by 1.775 ÷ (W ÷ H), so every window
// shows the world width of a 1.775 : 1 screen (a narrower window sees more above and below, a
// wider one less) and the girl keeps her place on screen.
#include "display/ScreenFitter.h"

namespace eng {
class Camera;
}

namespace kz {

class BattleCameraScript : public ScreenFitter {
public:
    void Awake() override;

protected:
    void Fit(eng::Vec2 screen) override;

private:
    eng::Handle<eng::Camera> camera_;
    float baseSize_ = 5;
};

}  // namespace kz
