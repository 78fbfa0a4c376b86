#include "player/Jumper.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundManager.h"
#include "common/EN_POOL_OBJ.h"
#include "common/EN_SE_SYSTEM.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "engine/render/Renderable.h"
#include "player/PlayerAnimeController.h"
#include "player/SecondJumpScript.h"
#include "run/LevelManager.h"
#include "run/RunGameManagerScript.h"
#include "world/PoolScript.h"
#include "world/SetItemObjScript.h"

namespace kz {
namespace {

constexpr float kNothingBelow = 50;  // DistanceToTheGround when the ray finds nothing

void PlaySE(EN_SE_SYSTEM se, bool douji_non_flg) {
    if (SoundManager* sm = SoundManager::Instance()) sm->PlaySE(se, douji_non_flg);
}

}  // namespace

void Jumper::Awake() {
    Player_rigidbody = GetComponent<eng::Rigidbody>();
    // The slow entry fall changes her gravity scale for a while; this is the one she goes back to.
    if (const eng::Rigidbody* rb = Player_rigidbody.Get()) playGravityScale_ = rb->gravityScale;
    const eng::LayerTable& layers = GetWorld().Layers();
    groundRayMask_ = 0;
    for (const char* name : {"Ground", "BlockLayer", "TamaYukaLayer"})
        if (const int l = layers.Find(name); l >= 0) groundRayMask_ |= eng::LayerTable::Mask(l);
}

void Jumper::Start() {
    RGManagerSc = RunGameManagerScript::Instance();
    RengekiPowerUpCt = HaniPowerUpCt = AtkPowerUpCt = 0;
    CounterGetCol = {};
    _lastJumpTime = static_cast<float>(GetWorld().GetTime().TimeSinceStart());
    JumpFlg = false;
    JumpSlowFlg = false;
    _numberOfJumpsLeft = NumberOfJumpsAllowed;
    // Her own effect first, so that two girls in one world (tests) keep theirs apart.
    eng::Node* effect = GetNode().Find("SecondJump");
    if (!effect) effect = GetWorld().Find("SecondJump");
    if (effect) {
        SJumpSc = effect->GetComponent<SecondJumpScript>();
        // The burst stays where she kicked off instead of rising with her.
        if (effect->IsChildOf(GetNode())) effect->SetParent(nullptr, true);
        effect->SetActive(false);
    }
    // The attack range goes to its normal size here once the strikes come with the enemies.
}

void Jumper::OnDestroy() {
    // The burst was taken out of her tree: it goes with her.
    if (SecondJumpScript* s = SJumpSc.Get(); s && !s->GetNode().IsDestroyRequested()) GetWorld().Destroy(s->GetNode());
}

// --- every frame

void Jumper::Update() {
    const float dt = GetWorld().GetTime().DeltaTime();
    const double now = GetWorld().GetTime().TimeSinceStart();
    eng::Rigidbody* rb = Player_rigidbody.Get();

    DetectGround();
    if (PlayerAnimeController* ac = PAniCtl.Get())
        ac->UpdateAnimeData(_jumping, _grounded, rb ? rb->Velocity().y : 0.0f, MutekiAnime_Flg, Die_Flg);
    if (rb && ShouldResetPosition && _grounded) {
        eng::Vec2 v = rb->Velocity();
        v.x = (_initialPosition.x - GetNode().Position().x) * ResetPositionSpeed;
        rb->SetVelocity(v);
    }
    DeathCheck();
    if (_grounded && !_jumping && now - _lastJumpTime > kRefillDelay) {
        _numberOfJumpsLeft = NumberOfJumpsAllowed;
        if (UekaraFuruFlg) {
            SetBodyGravity(playGravityScale_);
            UekaraFuruFlg = false;
        }
    }
    MutekiCountdown(dt);
    if (RunGameManagerScript* rg = RGManagerSc.Get(); rg && rg->Status() == EN_GAME_STATUS::RUN) PowerUpCountdown(dt);
    _jumping = false;
}

void Jumper::DetectGround() {
    distanceToTheGround_ = kNothingBelow;
    if (eng::PhysicsWorld* physics = GetWorld().GetSystem<eng::PhysicsWorld>()) {
        const eng::Vec3 p = GetNode().Position();
        // Only solid ground holds her up.
        if (const auto hit = physics->Raycast({p.x, p.y}, {0, -1}, _distanceToTheGroundRaycastLength, groundRayMask_, false))
            distanceToTheGround_ = hit->distance;
    }
    _grounded = distanceToTheGround_ < _groundDistanceTolerance;
}

void Jumper::DeathCheck() {
    LevelManager* level = LevelManager::Instance();
    if (!level) return;
    eng::Bounds bounds;
    if (const auto* col = GetComponent<eng::Collider>()) bounds = col->WorldBounds();
    else if (const auto* ren = GetNode().GetComponentInChildren<eng::Renderable>()) bounds = ren->WorldBounds();
    else return;
    if (!level->CheckDeathCondition(bounds)) return;
    if (RunGameManagerScript* rg = RGManagerSc.Get()) rg->KillCharacter(*this, true);  // she fell
}

void Jumper::MutekiCountdown(float dt) {
    if (!Muteki_Flg) return;
    MutekiTime -= dt;
    // Blinks with a period of 0.2 s: shown while the tenths of a second left are odd.
    SSAnimeOnOff(static_cast<int>(MutekiTime * 10) % 2 != 0);
    if (MutekiTime <= 0) {
        MutekiTime = 0;
        Muteki_Flg = false;
        PlayerAtariHantei(true);
        SSAnimeOnOff(true);
        MutekiAnime_Flg = false;
    }
}

void Jumper::PowerUpCountdown(float dt) {
    // Each timer acts once, the moment it runs out.
    if (HaniPowerUpCt > 0) {
        HaniPowerUpCt -= dt;
        if (HaniPowerUpCt <= 0) {
            if (eng::Node* n = YellowOuraObj.Get()) n->SetActive(false);
            // The attack range goes back to its normal size here once the strikes come with the enemies.
        }
    }
    if (RengekiPowerUpCt > 0) {
        RengekiPowerUpCt -= dt;
        if (RengekiPowerUpCt <= 0) {
            if (eng::Node* n = BlueOuraObj.Get()) n->SetActive(false);
            if (PlayerAnimeController* ac = PAniCtl.Get()) ac->SetAtkSpeed(1);
        }
    }
    if (AtkPowerUpCt > 0) {
        AtkPowerUpCt -= dt;
        if (AtkPowerUpCt <= 0)
            if (eng::Node* n = RedOuraObj.Get()) n->SetActive(false);
    }
}

// --- fixed step

void Jumper::FixedUpdate() {
    eng::Rigidbody* rb = Player_rigidbody.Get();
    if (!rb) return;
    // Items and floors move by their transforms, which do not wake a sleeping body.
    rb->Wake();
    if (JumpFlg) {
        JumpMaxY = -99;
        rb->AddImpulse({0, JumpForce});
        CheckCounter();
        JumpFlg = false;
    }
    if (JumpSlowFlg) {
        eng::Vec2 v = rb->Velocity();
        if (v.y > 0) {
            v.y = std::max(v.y - JumpReleaseSpeed * GetWorld().GetTime().DeltaTime(), 0.0f);
            rb->SetVelocity(v);
        }
        JumpSlowFlg = false;
    }
}

// --- touches and jumping

void Jumper::MainActionStart() {
    if (!Die_Flg) Jump();
}

void Jumper::MainActionEnd() { StartRoutine(JumpSlow()); }

eng::Routine Jumper::JumpSlow() {
    // Brakes every fixed step that follows a frame in which she still rises.
    for (;;) {
        eng::Rigidbody* rb = Player_rigidbody.Get();
        if (!rb || rb->Velocity().y <= 0) co_return;
        JumpSlowFlg = true;
        co_await eng::NextFrame{};
    }
}

void Jumper::Jump() {
    if ((JumpsAllowedWhenGroundedOnly && !_grounded) || _numberOfJumpsLeft <= 0 || Die_Flg) return;
    const auto now = static_cast<float>(GetWorld().GetTime().TimeSinceStart());
    if (_numberOfJumpsLeft != NumberOfJumpsAllowed && now - _lastJumpTime < CooldownBetweenJumps) return;
    const eng::Vec3 pos = GetNode().Position();
    if (pos.y > kJumpCeilingY) return;

    PlaySE(EN_SE_SYSTEM::SE_JUMP, false);
    // A jump already used since the last landing: this one is in the air.
    if (_numberOfJumpsLeft != NumberOfJumpsAllowed) {
        if (SecondJumpScript* s = SJumpSc.Get()) {
            s->JumpEffectOn();
            s->GetNode().SetPosition({pos.x, pos.y - kSecondJumpDrop, pos.z});
        }
    }
    --_numberOfJumpsLeft;
    // Every jump starts from rest; the impulse comes with the next fixed step.
    if (eng::Rigidbody* rb = Player_rigidbody.Get()) rb->SetVelocity({0, 0});
    JumpFlg = true;
    _lastJumpTime = now;
    _jumping = true;
    if (UekaraFuruFlg) {
        SetBodyGravity(playGravityScale_);
        UekaraFuruFlg = false;
    }
}

void Jumper::SetBodyGravity(float scale) {
    if (eng::Rigidbody* rb = Player_rigidbody.Get()) rb->SetGravityScale(scale);
}

void Jumper::SetGravityScale() { SetBodyGravity(playGravityScale_); }

// --- set-up by the run manager

void Jumper::SetPlayerData(int jump_ct, bool firest) {
    NumberOfJumpsAllowed = jump_ct;
    _numberOfJumpsLeft = jump_ct;
    Player_rigidbody = GetComponent<eng::Rigidbody>();
    if (firest) {
        UekaraFuruFlg = false;
        return;
    }
    // Placed again above the ground: she sinks slowly onto it.
    SetBodyGravity(kEntryFallGravityScale);
    UekaraFuruFlg = true;
    if (eng::Rigidbody* rb = Player_rigidbody.Get()) rb->SetVelocity({0, 0});
}

void Jumper::ChangeStage(bool dflg) {
    JumpForce = PlayJumpForce;
    JumpReleaseSpeed = PlayJumpReleaseSpeed;
    ResetPositionSpeed = 2;
    _numberOfJumpsLeft = NumberOfJumpsAllowed;
    eng::Rigidbody* rb = Player_rigidbody.Get();
    if (!rb) return;
    rb->SetGravityScale(dflg ? kEntryFallGravityScale : playGravityScale_);
    rb->SetLinearDrag(0);
    rb->SetBodyType(eng::BodyType::Dynamic);
    rb->SetVelocity({0, 0});
}

void Jumper::SetJumpMaxY(float ty, bool kyousei) {
    if (kyousei || ty > JumpMaxY) JumpMaxY = ty;
}

void Jumper::ResetGravity() {
    eng::Rigidbody* rb = Player_rigidbody.Get();
    if (rb && rb->Velocity().y < 0) rb->SetVelocity({0, 0});
}

void Jumper::ResetJumpNum() { _numberOfJumpsLeft = NumberOfJumpsAllowed; }

void Jumper::PlayerAnimeRun() {
    if (PlayerAnimeController* ac = PAniCtl.Get()) ac->RunAnimeStart();
}

void Jumper::Die() { GetWorld().Destroy(GetNode()); }

void Jumper::JumpDaiOn(int jump_kind) {
    _numberOfJumpsLeft = NumberOfJumpsAllowed;
    eng::Rigidbody* rb = Player_rigidbody.Get();
    if (!rb) return;
    rb->SetVelocity({0, 0});
    if (jump_kind == 0) rb->AddImpulse({0, JumpForce * 1.7f});
    else if (jump_kind == 1) rb->AddImpulse({JumpForce * 0.2f, JumpForce * 1.3f});
}

// --- combat side

bool Jumper::CheckHitTeki(eng::Handle<eng::Node>& teki_go, eng::Vec2& hit_pos) {
    eng::PhysicsWorld* physics = GetWorld().GetSystem<eng::PhysicsWorld>();
    if (!physics) return false;
    const eng::Node* origin = AtkPointObj.Get();
    const eng::Vec3 p = origin ? origin->Position() : GetNode().Position();
    // Only what stands first in line counts: a wall or the ground in between shields the enemy.
    const auto hit = physics->Raycast({p.x, p.y}, {1, 0}, kAttackReach, GroundMask);
    if (!hit || !hit->node) return false;
    const eng::Node& n = *hit->node;
    if (!n.CompareTag("TekiTag") && !n.CompareTag("TekiTamaAtkOkTag") && !n.CompareTag("StageTekiTag")) return false;
    teki_go = hit->node;
    hit_pos = hit->point;
    return true;
}

void Jumper::HitTekiAction(eng::Node& /*teki_go*/, int /*atkno*/) {}  // strikes come with the enemies

void Jumper::CreatePlayerTama(int /*atk_no*/) {}  // strikes come with the enemies

void Jumper::CheckCounter() {}  // strikes come with the enemies

void Jumper::PlayerAtariHantei(bool on) {
    if (eng::Node* n = AtariObj.Get()) n->SetActive(on);
}

void Jumper::SSAnimeOnOff(bool on) {
    PlayerAnimeController* ac = PAniCtl.Get();
    if (!ac) return;
    if (eng::Node* n = ac->AnimeMeshObj.Get(); n && n->ActiveSelf() != on) n->SetActive(on);
    if (eng::Node* n = ac->AnimeBoneObj.Get(); n && n->ActiveSelf() != on) n->SetActive(on);
}

uint64_t Jumper::GetCoinScore(EN_DROP_ITEM_KIND coin_kind) {
    RunGameManagerScript* rg = RGManagerSc.Get();
    uint64_t score = rg ? rg->CoinScore : 0;
    if (coin_kind == EN_DROP_ITEM_KIND::COIN_GOLD) {
        score *= 50;
        if (rg) ++rg->GetStageGCoinNum;
    } else if (coin_kind == EN_DROP_ITEM_KIND::COIN_SILVER) {
        score *= 10;
        if (rg) ++rg->GetStageSCoinNum;
    }
    return score == 0 ? 1 : score;
}

// --- pick-ups

void Jumper::OnTriggerEnter(const eng::Contact2D& contact) {
    eng::Node* other = contact.other;
    if (!other) return;
    if (other->CompareTag("HeartTag")) {
        PickUpHeart(*other);
    } else if (other->CompareTag("ItemTag")) {
        if (const auto* spot = other->GetComponent<SetItemObjScript>()) PickUpItem(*other, spot->ItemKind);
    }
}

void Jumper::PickUpHeart(eng::Node& heart) {
    PlaySE(EN_SE_SYSTEM::SE_HEAL, false);
    RunGameManagerScript* rg = RGManagerSc.Get();
    PoolScript* pool = rg ? rg->PlayerPoolObj[static_cast<size_t>(EN_POOL_OBJ::HEAL)].Get() : nullptr;
    eng::Node* effect = pool ? pool->GetInstance() : nullptr;
    if (!effect) {
        eng::Log::Dev("ハート２つでとったよ");
        return;
    }
    // The healing glow follows her.
    effect->SetPosition(heart.Position());
    effect->SetParent(&GetNode(), true);
    effect->SetLocalPosition({0, 0, 0});
    rg->GetHeartItem();
    heart.SetActive(false);
}

void Jumper::PlaceEffect(int pool, const eng::Vec3& at) {
    RunGameManagerScript* rg = RGManagerSc.Get();
    PoolScript* p = rg ? rg->PlayerPoolObj[static_cast<size_t>(pool)].Get() : nullptr;
    if (eng::Node* effect = p ? p->GetInstance() : nullptr) effect->SetPosition(at);
}

void Jumper::PickUpItem(eng::Node& item, EN_DROP_ITEM_KIND kind) {
    RunGameManagerScript* rg = RGManagerSc.Get();
    switch (kind) {
        case EN_DROP_ITEM_KIND::COIN_BRONZE:
        case EN_DROP_ITEM_KIND::COIN_SILVER:
        case EN_DROP_ITEM_KIND::COIN_GOLD:
            PlaySE(EN_SE_SYSTEM::SE_COIN, true);
            PlaceEffect(static_cast<int>(EN_POOL_OBJ::COIN_GET_PA), item.Position());
            item.SetActive(false);
            if (rg) rg->AddPoints(GetCoinScore(kind));
            break;
        case EN_DROP_ITEM_KIND::HANI_UP:
            PlaySE(EN_SE_SYSTEM::SE_ITEM_GET, false);
            PlaceEffect(static_cast<int>(EN_POOL_OBJ::ITEM_GET), item.Position());
            item.SetActive(false);
            if (eng::Node* n = YellowOuraObj.Get()) n->SetActive(true);
            // Set, not added to: a second item restarts the full time.
            HaniPowerUpCt = rg ? rg->PlayerData.ItemTime : 0;
            // The big attack range opens here once the strikes come with the enemies.
            break;
        case EN_DROP_ITEM_KIND::RENSHA_UP:
            PlaySE(EN_SE_SYSTEM::SE_ITEM_GET, false);
            PlaceEffect(static_cast<int>(EN_POOL_OBJ::ITEM_GET), item.Position());
            item.SetActive(false);
            if (eng::Node* n = BlueOuraObj.Get()) n->SetActive(true);
            RengekiPowerUpCt = rg ? rg->PlayerData.ItemTime : 0;
            if (PlayerAnimeController* ac = PAniCtl.Get()) ac->SetAtkSpeed(1.5f);
            break;
        default: break;  // not a pick-up: the item stays
    }
}

}  // namespace kz
