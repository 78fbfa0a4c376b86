#pragma once
// Endless scrolling of a picture by moving the texture offset of its node's scrolling quad: Speed
// 300 at scroll speed 1 turns the picture once a second. It follows game time, not the run
// status, so only a pause (time scale 0) stops it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class ScrollingQuad;
}

namespace kz {

class ParallaxOffset : public eng::Component {
public:
    /// The one that started last, or null.
    static ParallaxOffset* CurrentParallaxOffset() { return current_.Get(); }

    float Speed = 0;
    float _position = 0;  // x of the offset, in turns of the picture
    float yOffset = 0;    // the picture's own y offset, kept

    template <class V>
    void Fields(V& v) {
        v("Speed", Speed);
    }

    void Start() override;
    void Update() override;

private:
    inline static eng::Handle<ParallaxOffset> current_;
    eng::Handle<eng::ScrollingQuad> quad_;
};

}  // namespace kz
