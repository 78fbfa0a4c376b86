#pragma once
// A blinking label: from its first frame the label on its own node fades to clear and back, once a
// second, for ever, on unscaled time so that it keeps blinking while the game is paused.
#include "engine/core/Component.h"

namespace kz {

class FadeLoopScript : public eng::Component {
public:
    void Start() override;
};

}  // namespace kz
