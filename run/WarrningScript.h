#pragma once
// The boss warning banner: shown for 2 s of game time with its animation and the looping warning
// sound. A second start within the 2 s restarts the animation; the first end still hides it.
#include "engine/core/Component.h"
#include "engine/time/Routine.h"

namespace eng {
class Animator;
}

namespace kz {

class WarrningScript : public eng::Component {
public:
    static constexpr float kShowSeconds = 2.0f;
    eng::Handle<eng::Animator> MyAnimator;

    template <class V>
    void Fields(V& v) {
        v("MyAnimator", MyAnimator);
    }

    void WarnningStart();

private:
    eng::Routine EndRoutine();
};

}  // namespace kz
