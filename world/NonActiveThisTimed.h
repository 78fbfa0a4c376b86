#pragma once
// Switches its object off NonActiveTime seconds after each switch-on (0: never by time), or as
// soon as it is far to the right of the screen.
#include "engine/core/Component.h"

namespace kz {

class NonActiveThisTimed : public eng::Component {
public:
    static constexpr float kRightEdgeX = 19;

    float NonActiveTime = 0;  // seconds
    float NAcCt = 0;          // countdown

    template <class V>
    void Fields(V& v) {
        v("NonActiveTime", NonActiveTime);
    }

    void OnEnable() override { NAcCt = NonActiveTime; }
    void Start() override { NAcCt = NonActiveTime; }
    void Update() override;
};

}  // namespace kz
