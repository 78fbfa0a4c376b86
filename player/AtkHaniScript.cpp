/*
 * Runs the box trigger that carries a strike to the enemies. SetDamage stores the strike's value,
 * HaniOn enables the collider for kOpenSeconds, and each tagged hit box that enters goes through
 * StrikeHitBox. The stored value is read at contact, so SetDamage has to come before the box
 * opens.
 */
#include "player/AtkHaniScript.h"

#include "enemies/BaseTekiScript.h"
#include "enemies/StageTekiScript.h"
#include "enemies/TekiHitBaiScript.h"
#include "enemies/TekiScript.h"
#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"

namespace kz {

void AtkHaniScript::Awake() {
    MyCollider = GetComponent<eng::BoxCollider>();
    // Starts closed, so nothing is struck before the first HaniOn.
    if (eng::BoxCollider* c = MyCollider.Get()) c->SetEnabled(false);
}

void AtkHaniScript::SetAtkHani(bool p_flg) {
    if (eng::BoxCollider* c = MyCollider.Get()) {
        const eng::Vec2 size{kWidth, p_flg ? kBigHeight : kHeight};
        if (!(c->size == size)) c->SetSize(size);
    }
}

void AtkHaniScript::SetDamage(double da, int kei) {
    Damage = da;
    DamageKeisuu = kei;
}

void AtkHaniScript::HaniOn(int ano) { StartRoutine(OpenFor(ano)); }

eng::Routine AtkHaniScript::OpenFor(int ano) {
    AtkNo = ano;
    if (eng::BoxCollider* c = MyCollider.Get()) c->SetEnabled(true);
    co_await eng::WaitSeconds(kOpenSeconds);
    // The handle is read again because the collider may be gone after the wait.
    if (eng::BoxCollider* c = MyCollider.Get()) c->SetEnabled(false);
}

void AtkHaniScript::StrikeHitBox(eng::Node& hit_box, double damage, int keisuu, int ano, float wait) {
    const TekiHitBaiScript* bai = hit_box.GetComponent<TekiHitBaiScript>();
    if (!bai) return;
    // The enemy link takes precedence: once it is set, the stage enemy link is not tried, even if
    // MyTekiSc is null.
    if (const BaseTekiScript* base = bai->MyBaseTekiScript.Get()) {
        if (TekiScript* teki = base->MyTekiSc.Get()) teki->AtariTama(damage, keisuu, ano, &hit_box, wait);
    } else if (StageTekiScript* steki = bai->MyStageTekiScript.Get()) {
        steki->AtariTama(damage, keisuu, ano, &hit_box, wait);
    }
}

void AtkHaniScript::OnTriggerEnter(const eng::Contact2D& contact) {
    eng::Node* other = contact.other;
    if (!other || !other->CompareTag("TekiTag")) return;
    // The ray's target took the direct hit a moment ago: its hit boxes are off and it is immune
    // for a while, so a strike never counts twice on it.
    StrikeHitBox(*other, Damage, DamageKeisuu, AtkNo, 0);
}

}  // namespace kz
