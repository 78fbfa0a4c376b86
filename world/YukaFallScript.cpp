/*
 * Awake records the resting pose, contacts switch the body to dynamic once, and ResetYuka undoes
 * both, so Awake must run before any reset.
 */
#include "world/YukaFallScript.h"

#include "engine/core/Node.h"
#include "engine/physics/Rigidbody.h"

namespace kz {

void YukaFallScript::Awake() {
    InitPos = GetNode().LocalPosition();
    initRot_ = GetNode().LocalRotation();
}

void YukaFallScript::ResetYuka() {
    eng::Node& node = GetNode();
    node.SetLocalPosition(InitPos);
    node.SetLocalRotation(initRot_);
    if (auto* body = GetComponent<eng::Rigidbody>()) {
        body->SetBodyType(eng::BodyType::Kinematic);
        body->SetVelocity({0, 0});  // a kinematic body keeps the speed it fell with
        body->SetAngularVelocity(0);
    }
    FallFlg = false;
}

void YukaFallScript::Touch(const eng::Contact2D& contact) {
    // Stay contacts repeat, so the flag makes the drop happen once until a reset.
    if (FallFlg || !contact.other || !contact.other->CompareTag(kPlayerTag)) return;
    // Compares node origins: with the floor at y 2, a player at 1.9 is ignored, at 2 triggers.
    if (contact.other->Position().y < GetNode().Position().y) return;  // from below
    if (auto* body = GetComponent<eng::Rigidbody>()) body->SetBodyType(eng::BodyType::Dynamic);
    FallFlg = true;
}

}  // namespace kz
