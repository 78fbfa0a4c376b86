#pragma once
// Switches its object off once it is wholly outside the recycle area, grown by
// DestroyDistanceBehindBounds, so its pool can hand it out again. It checks in every run status:
// what has left the area stays gone even while the world stands still.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace kz {

class PoolableObject;

class OutOfBoundsRecycle : public eng::Component {
public:
    float DestroyDistanceBehindBounds = 5;

    template <class V>
    void Fields(V& v) {
        v("DestroyDistanceBehindBounds", DestroyDistanceBehindBounds);
    }

    void Start() override;
    void Update() override;

private:
    eng::Handle<PoolableObject> pooled_;
};

}  // namespace kz
