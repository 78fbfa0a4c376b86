#pragma once
// The burst under her feet when she jumps in the air: shown and played from the start by the
// girl, hidden again by an event at the end of its own animation.
#include "engine/core/Component.h"

namespace eng {
class Animator;
}

namespace kz {

class SecondJumpScript : public eng::Component {
public:
    eng::Handle<eng::Animator> MyAnimator;

    template <class O>
    static void Operations(O& o) {
        o("AnimationEndFunc", &SecondJumpScript::AnimationEndFunc);
    }

    /// Shows the node and plays its "Init" state from the start.
    void JumpEffectOn();
    /// Animation event at the end of "Init".
    void AnimationEndFunc();

    void Awake() override;
};

}  // namespace kz
