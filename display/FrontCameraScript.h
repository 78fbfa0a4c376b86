#pragma once
// The tap effect: on every frame in which a touch (or the mouse button) goes down, the effect
// moves to the touch point, 10 units in front of the camera on its node, at depth -4, and plays.
// It sits on the front camera, an overlay camera kept with the game manager from screen to screen:
// the sparkle draws over every canvas, dialogs included, on every screen.
#include "engine/core/Component.h"

namespace eng {
class Camera;
class ParticleSystem;
}

namespace kz {

class FrontCameraScript : public eng::Component {
public:
    eng::Handle<eng::ParticleSystem> tapEffect;

    template <class V>
    void Fields(V& v) {
        v("tapEffect", tapEffect);
    }

    void Awake() override;
    void Update() override;

private:
    eng::Handle<eng::Camera> _camera;
};

}  // namespace kz
