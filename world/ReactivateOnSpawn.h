#pragma once
// Switches its node back on when the parent it belongs to is spawned again.
#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace kz {

class ReactivateOnSpawn : public eng::Component {
public:
    bool ShouldReactivate = true;

    template <class V>
    void Fields(V& v) {
        v("ShouldReactivate", ShouldReactivate);
    }

    void Reactivate() {
        if (ShouldReactivate) GetNode().SetActive(true);
    }
};

}  // namespace kz
