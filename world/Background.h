#pragma once
// One background layer: the x offset of its scrolling quad's picture is tied to the scroll speed
// itself (not to elapsed time), so the layer drifts while the run speeds up and stands still once
// the speed is constant. ParallaxSpeed 0 stops it (the background manager does so at game over).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class ScrollingQuad;
}

namespace kz {

class Background : public eng::Component {
public:
    eng::Vec2 TempVec2;  // the offset set last
    float ParallaxSpeed = 0.1f;
    eng::Handle<eng::ScrollingQuad> MyRenderer;

    template <class V>
    void Fields(V& v) {
        v("ParallaxSpeed", ParallaxSpeed);
    }

    void Start() override;
    void Update() override;
};

}  // namespace kz
