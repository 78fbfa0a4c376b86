#pragma once
// A floor that drops away once the girl stands on it. It needs its own Rigidbody (kinematic,
// held in place, until it falls) under the segment's; touched from below it stays. The engine
// keeps pushing a body whose node's parent moves, so a falling floor still scrolls with its
// segment. Laying the segment again puts it back (ResetYuka).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace kz {

class YukaFallScript : public eng::Component {
public:
    static constexpr const char* kPlayerTag = "Player";

    eng::Vec3 InitPos;   // local position on its first frame
    bool FallFlg = false;

    /// Back in place, held, not falling.
    void ResetYuka();

    // Captured when first switched on: the spawner may reset the floor before its Start.
    void Awake() override;
    void OnCollisionEnter(const eng::Contact2D& contact) override { Touch(contact); }
    void OnCollisionStay(const eng::Contact2D& contact) override { Touch(contact); }

private:
    void Touch(const eng::Contact2D& contact);
    eng::Quat initRot_;
};

}  // namespace kz
