#pragma once
// Keeps the camera on its node at a fixed aspect (9 : 16 as made): its viewport becomes the
// largest centred rectangle of that shape, with bars above and below or left and right.
#include "display/ScreenFitter.h"
#include "engine/render/DrawList.h"

namespace eng {
class Camera;
}

namespace kz {

class AspectUtility : public ScreenFitter {
public:
    float m_x_aspect = 9, m_y_aspect = 16;

    void Awake() override;
    /// Applies calcAspect(m_x_aspect, m_y_aspect) to the camera's viewport.
    void SetAspect();
    /// The viewport (fractions of the screen from the bottom left) for a w : h picture now.
    eng::RectF calcAspect(float w, float h) const;

protected:
    void Fit(eng::Vec2 screen) override;

private:
    eng::Handle<eng::Camera> camera_;
};

}  // namespace kz
