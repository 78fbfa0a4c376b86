#pragma once
// A touch hazard (a trigger on layer TouchHazard): touching it costs her a heart as a fall into a
// pit does, unless she is invincible, and uses it up. A mikiri removes it harmlessly.
#include "engine/core/Component.h"

namespace eng {
class Node;
}

namespace kz {

class KillsPlayerOnTouch : public eng::Component {
public:
    bool ColliderOnFlg = false;  // set once disarmed: touches are ignored from then on
    eng::Handle<eng::Node> OyaObj;  // (template) what goes when it is used up; its own node if unset

    template <class V>
    void Fields(V& v) {
        v("OyaObj", OyaObj);
    }

    /// Caught by a mikiri: disarmed and removed.
    void CounterDestroy();

    void Awake() override;
    void OnTriggerEnter(const eng::Contact2D& contact) override;

private:
    void DestroyOya();
};

}  // namespace kz
