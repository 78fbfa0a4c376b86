#pragma once
// On a canvas: where canvases overlap, touches go first to the one whose hit tester has the
// highest priority, whatever their drawing order.
#include "engine/core/Component.h"

namespace kz {

class CustomGraphicRaycaster : public eng::Component {
public:
    int priority = 0;

    template <class V>
    void Fields(V& v) {
        v("priority", priority);
    }

    void Awake() override;
};

}  // namespace kz
