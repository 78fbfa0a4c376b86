/*
 * Hurts the girl through the run manager on a touch and then removes the hazard, while a mikiri
 * goes straight to the removal.
 */
#include "player/KillsPlayerOnTouch.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Trace.h"
#include "player/Jumper.h"
#include "run/RunGameManagerScript.h"

namespace kz {

void KillsPlayerOnTouch::Awake() { ColliderOnFlg = false; }

void KillsPlayerOnTouch::OnTriggerEnter(const eng::Contact2D& contact) {
    if (ColliderOnFlg) return;
    eng::Node* other = contact.other;
    // The tagged collider sits on a child node; the Jumper is looked up on its parent.
    if (!other || !other->CompareTag("Player") || !other->Parent()) return;
    Jumper* girl = other->Parent()->GetComponent<Jumper>();
    // While she is invincible the hazard neither hurts her nor is used up.
    if (!girl || girl->GetMutekiFlg()) return;
    if (RunGameManagerScript* rg = RunGameManagerScript::Instance()) {
        eng::Trace::Event("hurt", "by", "hazard", "name", GetNode().Name());
        rg->KillCharacter(*girl, true);
    }
    DestroyOya();
}

void KillsPlayerOnTouch::CounterDestroy() {
    // Disarmed first, so a touch arriving before the node is gone does nothing.
    ColliderOnFlg = true;
    DestroyOya();
}

void KillsPlayerOnTouch::DestroyOya() {
    eng::Node* oya = OyaObj.Get();
    if (!oya) oya = &GetNode();
    // Touch and mikiri can both get here, so destruction is requested only once.
    if (!oya->IsDestroyRequested()) GetWorld().Destroy(*oya);
}

}  // namespace kz
