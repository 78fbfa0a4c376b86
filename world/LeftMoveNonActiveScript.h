#pragma once
// On a pooled coin or item picture that rides on a ground segment: once it has passed the left
// edge, or when its segment is switched off under it, it switches itself off (free in its pool at
// once) and asks the run's pools to take it back under their root. Nothing happens once the run is
// over.
#include "engine/core/Component.h"

namespace kz {

class LeftMoveNonActiveScript : public eng::Component {
public:
    static constexpr float kLeftEdgeX = -12;

    void Update() override;
    void OnDisable() override;

private:
    /// Switches the node off and hands it back; `lostMessage` is logged when the run is gone.
    void ReturnToPool(const char* lostMessage);
};

}  // namespace kz
