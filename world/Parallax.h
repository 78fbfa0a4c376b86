#pragma once
// Endless horizontal scrolling of a background strip: a copy of the strip follows it one strip
// width to the right, and both jump right by that width once the strip has moved a whole width
// left of where it started, so the seam never shows. The width is that of the strip's renderer.
// Both move only while the world moves.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace eng {
class Node;
}

namespace kz {

class Parallax : public eng::Component {
public:
    float ParallaxSpeed = 0;  // 10: exactly the scroll speed
    eng::Handle<eng::Node> _clone;
    eng::Vec3 _movement;       // the last step
    eng::Vec3 _initialPosition;
    float _width = 0;

    template <class V>
    void Fields(V& v) {
        v("ParallaxSpeed", ParallaxSpeed);
    }

    /// Puts the strip back where it started, with a fresh copy beside it.
    void ResetData();

    void Start() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace kz
