/*
 * Runs one enemy bullet from the setup its pattern gives it until it switches itself off.
 * SetTamaData stores direction, speed and behaviour; Update counts the timers and decides when the
 * bullet turns, stops holding or ends, and FixedUpdate moves it by what the others left in
 * Speed_vec and UpFlg. A bullet that holds passes through Launch, which chooses its direction and
 * ends the hold. Every ending here is SetActive(false), so OnDisable can park the node and
 * OnEnable can ready it for another shot.
 */
#include "enemies/TekiTamaScript.h"

#include <cmath>

#include "enemies/TekiScript.h"
#include "engine/core/Node.h"
#include "engine/platform/Trace.h"
#include "engine/core/World.h"
#include "player/Jumper.h"
#include "run/RunGameManagerScript.h"
#include "world/MovingObject.h"
#include "world/PoolScript.h"
#include "world/destroyThisTimed.h"

namespace kz {

void TekiTamaScript::SetTamaData(eng::Node* teki_obj, const eng::Vec3& sp_vec, float sp, bool collider_on, bool gizagiza,
                                 EN_TAMADOUSA dousa, float auto_time, bool houbutu) {
    setUp_ = true;
    // Without an enemy TekiSc stays empty: Update then skips its check for a dying enemy, and a
    // hold still runs out by time.
    TekiSc = teki_obj ? teki_obj->GetComponent<TekiScript>() : nullptr;
    ColliderOnFlg = collider_on;
    Speed = sp;
    GizaGizaFlg = gizagiza;
    TamaDousa = dousa;
    HoubutuFlg = houbutu;
    Speed_vec = sp_vec;
    if (gizagiza) {
        UpFlg = GetWorld().GetRandom().Range(0, 2) == 0;
        YTimeCt = kFirstZigzag;
        // A left-flying zigzag bullet climbs and falls at twice its forward speed.
        const float k = 2 * std::fabs(sp_vec.x);
        // For sp_vec (-1, 0, 0) the two legs are (-1, 2, 0) and (-1, -2, 0); a y given in sp_vec
        // is dropped.
        Speed_vec = {sp_vec.x, k, sp_vec.z};
        Speed_DownVec = {sp_vec.x, -k, sp_vec.z};
    }
    // FixedUpdate does not look at TamaDousa, so a bullet stands still only if sp_vec is zero;
    // Speed must already be the flight speed, since Launch replaces only the direction.
    if (dousa != EN_TAMADOUSA::NON) {
        // A holding bullet neither scrolls nor expires.
        if (destroyThisTimed* timed = GetNode().GetComponent<destroyThisTimed>()) timed->SetEnabled(false);
        if (MovingObject* moving = GetNode().GetComponent<MovingObject>()) moving->SetEnabled(false);
        AutoMoveTime = auto_time;
    }
}

// With ColliderOnFlg cleared, OnTriggerEnter ignores a contact that still arrives; the next
// SetTamaData sets the flag anew.
void TekiTamaScript::CounterDestroy() {
    ColliderOnFlg = false;
    GetNode().SetActive(false);
}

// Keeps the copy's own scale, so that a size given for one shot does not carry over to the next.
void TekiTamaScript::Awake() { MotoScale = GetNode().LocalScale(); }

void TekiTamaScript::Start() {
    // Copies made in advance park on their first frame; one a pattern has already fired flies on.
    if (!setUp_) GetNode().SetActive(false);
}

// The parent and scale are reset on switching on, but not the position: whoever fires the bullet
// has to move it away from TaikiPos.
void TekiTamaScript::OnEnable() {
    eng::Node& node = GetNode();
    if (eng::Node* root = PoolScript::GetTransform(); root && node.Parent() != root && &root->GetWorld() == &GetWorld())
        node.SetParent(root, true);
    node.SetLocalScale(MotoScale);
}

void TekiTamaScript::OnDisable() {
    GetNode().SetPosition(TaikiPos);
    GetNode().SetLocalScale(MotoScale);
}

void TekiTamaScript::Update() {
    eng::Node& node = GetNode();
    const float dt = GetWorld().GetTime().DeltaTime();
    if (GizaGizaFlg) {
        YTimeCt -= dt;
        if (YTimeCt <= 0) {
            UpFlg = !UpFlg;
            YTimeCt = kZigzag - YTimeCt;  // the overshoot of this frame is added to the next leg
        }
    }
    if (const RunGameManagerScript* run = RunGameManagerScript::Instance()) {
        const EN_GAME_STATUS s = run->Status();
        if (s == EN_GAME_STATUS::STAGE_CHANGE_INIT || s == EN_GAME_STATUS::STAGE_CHANGE || run->GameStatus_GameOver()) {
            node.SetActive(false);
            return;
        }
    }
    if (TamaDousa != EN_TAMADOUSA::NON) {
        // Depends on the order of EN_TEKI_STATUS: the values after COUNTER_HIT count as dying or
        // gone.
        if (const TekiScript* teki = TekiSc.Get(); teki && teki->Teki_Status > EN_TEKI_STATUS::COUNTER_HIT) {
            // Its enemy is dying: what it still holds goes with it.
            TamaDousa = EN_TAMADOUSA::NON;
            node.SetActive(false);
            return;
        }
        AutoMoveTime -= dt;
        bool go = AutoMoveTime <= 0;
        if (!go && TamaDousa == EN_TAMADOUSA::LINE) {
            const RunGameManagerScript* run = RunGameManagerScript::Instance();
            if (const Jumper* player = run ? run->CurrentPlayableCharacters() : nullptr) {
                const float py = player->FightPosition().y, y = node.Position().y;
                // A bullet at height 1 leaves while she is between 0.5 and 1.5, both ends
                // excluded.
                go = py > y - kLevelDistance && py < y + kLevelDistance;
            }
        }
        if (go) Launch();
    }
    if (node.Position().x < kLeftEdgeX) node.SetActive(false);
}

void TekiTamaScript::Launch() {
    eng::Node& node = GetNode();
    const RunGameManagerScript* run = RunGameManagerScript::Instance();
    const Jumper* player = run ? run->CurrentPlayableCharacters() : nullptr;
    if (TamaDousa == EN_TAMADOUSA::PLAYER && player) {
        const eng::Vec3 p = node.Position();
        const eng::Vec3 pp = player->FightPosition();
        const eng::Vec3 d{pp.x - p.x, pp.y - p.y, 0};
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        // Dividing by the length keeps the flight at Speed whatever the distance: an offset of
        // (-3, 4) gives (-0.6, 0.8). At zero distance it flies left instead of dividing by zero.
        Speed_vec = len > 0 ? eng::Vec3{d.x / len, d.y / len, 0} : eng::Vec3{-1, 0, 0};
        // Its left side is its front; it is turned a little ahead of her, so turn and flight differ.
        const eng::Vec2 aim{pp.x + 3, pp.y < 0 ? pp.y - 2 : pp.y};
        // Straight left is half a turn, so adding 180 leaves a left-facing bullet unturned. With
        // her at height -1 the aim is at -3; at height 1 it stays at 1.
        node.SetRotation(eng::Quat::FromZDegrees(TekiScript::GetAim({p.x, p.y}, aim) + 180));
    } else {
        Speed_vec = {-1, 0, 0};
    }
    TamaDousa = EN_TAMADOUSA::NON;
    // It held on to its enemy; now it flies free of it.
    if (eng::Node* root = PoolScript::GetTransform(); root && &root->GetWorld() == &GetWorld()) node.SetParent(root, true);
    if (MovingObject* moving = node.GetComponent<MovingObject>()) moving->SetEnabled(true);
}

void TekiTamaScript::FixedUpdate() {
    const eng::Vec3& dir = GizaGizaFlg && !UpFlg ? Speed_DownVec : Speed_vec;
    const float step = Speed * GetWorld().GetTime().FixedDeltaTime();
    GetNode().Translate({dir.x * step, dir.y * step, dir.z * step});
}

void TekiTamaScript::OnTriggerEnter(const eng::Contact2D& contact) {
    // Without ColliderOnFlg the bullet also passes through the objects that remove bullets.
    if (!ColliderOnFlg || !contact.other) return;
    if (contact.other->CompareTag("Player")) {
        // Jumper is looked for on the parent of the node touched; if it is not there, the bullet
        // flies on.
        const eng::Node* parent = contact.other->Parent();
        Jumper* player = parent ? parent->GetComponent<Jumper>() : nullptr;
        if (!player) return;
        if (!player->GetMutekiFlg())
            if (RunGameManagerScript* run = RunGameManagerScript::Instance()) {
                eng::Trace::Event("hurt", "by", "bullet", "name", GetNode().Name());
                run->KillCharacter(*player, false);
            }
        // The bullet is used up even when she is invincible and takes no harm.
        GetNode().SetActive(false);
    } else if (contact.other->CompareTag("TamaDestroyTag")) {
        GetNode().SetActive(false);
    }
}

}  // namespace kz
