#pragma once
// Destroys its node selfdestruct_in seconds of game time after its first frame (0: never). The
// clock runs on while the node is switched off; a node switched back on after its time is
// destroyed at once.
#include "engine/core/Component.h"

namespace kz {

class SelfDestruct : public eng::Component {
public:
    float selfdestruct_in = 4;  // seconds

    template <class V>
    void Fields(V& v) {
        v("selfdestruct_in", selfdestruct_in);
    }

    void Start() override;
    void OnEnable() override { CheckDue(); }
    void Update() override { CheckDue(); }

private:
    void CheckDue();
    double due_ = 0;  // game time of destruction
    bool armed_ = false;
};

}  // namespace kz
