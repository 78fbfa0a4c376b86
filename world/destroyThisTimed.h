#pragma once
// Destroys its node destroyTime seconds of game time after its first frame (0 or less: never).
// The time counts only while it is switched on: a bullet that holds still switches it off and
// does not expire meanwhile.
#include "engine/core/Component.h"

namespace kz {

class destroyThisTimed : public eng::Component {
public:
    float destroyTime = 5;  // seconds

    template <class V>
    void Fields(V& v) {
        v("destroyTime", destroyTime);
    }

    void Start() override;
    void Update() override;

private:
    float left_ = 0;
    bool armed_ = false;
};

}  // namespace kz
