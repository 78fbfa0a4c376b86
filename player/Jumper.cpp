/*
 * Drives the player character's body: ground checks, jumps, the timers for immunity and power-ups,
 * and the calls that set her up for a stage. Jump and JumpSlow only raise JumpFlg and JumpSlowFlg;
 * FixedUpdate turns them into an impulse or a brake and lowers them again. Update measures the
 * ground first, since the animation, the return to her start position and the refill of jumps all
 * use that result. The count of jumps left is spent in Jump and refilled on landing, by the set-up
 * calls and by JumpDaiOn.
 */
#include "player/Jumper.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundManager.h"
#include "common/EN_SE_SYSTEM.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "engine/platform/Trace.h"
#include "engine/render/Renderable.h"
#include "player/AtkHaniScript.h"
#include "player/PlayerAnimeController.h"
#include "player/SecondJumpScript.h"
#include "run/LevelManager.h"
#include "run/RunGameManagerScript.h"

namespace kz {
namespace {

// Has to be at least _groundDistanceTolerance, or a ray that finds nothing would count as standing
// on the ground.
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
    // A layer name the table does not know is skipped, so the mask holds only the layers that were
    // found.
    for (const char* name : {"Ground", "BlockLayer", "TamaYukaLayer"})
        if (const int l = layers.Find(name); l >= 0) groundRayMask_ |= eng::LayerTable::Mask(l);
}

void Jumper::Start() {
    RGManagerSc = RunGameManagerScript::Instance();
    // Zero means already expired: PowerUpCountdown passes over such a timer without running its
    // switch-off.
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
    if (AtkHaniScript* hani = AtkHaniSc.Get()) hani->SetAtkHani(false);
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
        // The speed shrinks with the distance left, so she eases into place: 3 units away with a
        // factor of 2 gives 6 units per second. It is done only on the ground, which leaves her
        // sideways speed alone in the air.
        v.x = (_initialPosition.x - GetNode().Position().x) * ResetPositionSpeed;
        rb->SetVelocity(v);
    }
    DeathCheck();
    // Right after a jump the ray can still report ground. Without the delay the jump just spent
    // would be given back at once.
    if (_grounded && !_jumping && now - _lastJumpTime > kRefillDelay) {
        _numberOfJumpsLeft = NumberOfJumpsAllowed;
        if (UekaraFuruFlg) {
            SetBodyGravity(playGravityScale_);
            UekaraFuruFlg = false;
        }
    }
    MutekiCountdown(dt);
    // Power-ups run down only while the game status is RUN; the immunity above counts down in
    // every status.
    if (RunGameManagerScript* rg = RGManagerSc.Get(); rg && rg->Status() == EN_GAME_STATUS::RUN) PowerUpCountdown(dt);
    // Lowered last, so a jump made since the previous Update has reached the animation and held
    // off the refill.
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
    // The collider's bounds decide when she has one; the drawn bounds are the fallback, and with
    // neither there is no check.
    if (const auto* col = GetComponent<eng::Collider>()) bounds = col->WorldBounds();
    else if (const auto* ren = GetNode().GetComponentInChildren<eng::Renderable>()) bounds = ren->WorldBounds();
    else return;
    if (!level->CheckDeathCondition(bounds)) return;
    if (RunGameManagerScript* rg = RGManagerSc.Get()) rg->KillCharacter(*this, true);  // she fell
}

void Jumper::MutekiCountdown(float dt) {
    if (!Muteki_Flg) {
        mutekiTraced_ = false;
        return;
    }
    // One event per immunity, taken before the first subtraction so that it carries the full time.
    // The branch above rearms it once the flag is down.
    if (!mutekiTraced_) {
        eng::Trace::Event("muteki", "seconds", MutekiTime);
        mutekiTraced_ = true;
    }
    MutekiTime -= dt;
    // Blinks with a period of 0.2 s: shown while the tenths of a second left are odd.
    SSAnimeOnOff(static_cast<int>(MutekiTime * 10) % 2 != 0);
    if (MutekiTime <= 0) {
        MutekiTime = 0;
        Muteki_Flg = false;
        PlayerAtariHantei(true);
        // The blink step hides her when the tenths left come out as 0, so the end has to show her
        // again.
        SSAnimeOnOff(true);
        MutekiAnime_Flg = false;
    }
}

void Jumper::PowerUpCountdown(float dt) {
    // Each timer acts once, the moment it runs out.
    if (HaniPowerUpCt > 0) {
        // May overshoot to something like -0.01 and stay there; the outer test for above zero then
        // keeps the timer from acting again.
        HaniPowerUpCt -= dt;
        if (HaniPowerUpCt <= 0) {
            if (eng::Node* n = YellowOuraObj.Get()) n->SetActive(false);
            if (AtkHaniScript* hani = AtkHaniSc.Get()) hani->SetAtkHani(false);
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
        // A low start value, so the first SetJumpMaxY after the jump takes over with any height
        // above -99.
        JumpMaxY = -99;
        rb->AddImpulse({0, JumpForce});
        CheckCounter();
        // Several fixed steps can follow one frame, and the impulse belongs to just one of them.
        JumpFlg = false;
    }
    if (JumpSlowFlg) {
        eng::Vec2 v = rb->Velocity();
        if (v.y > 0) {
            // Rising at 5 with a release speed of 50 and a step of 0.02 s leaves 4. The clamp at 0
            // lets the brake end the rise but never push her down.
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
        // Ends once she stops rising, so letting go during a fall brakes nothing. The body is
        // fetched anew each round because it may vanish between frames.
        if (!rb || rb->Velocity().y <= 0) co_return;
        JumpSlowFlg = true;
        co_await eng::NextFrame{};
    }
}

void Jumper::Jump() {
    if ((JumpsAllowedWhenGroundedOnly && !_grounded) || _numberOfJumpsLeft <= 0 || Die_Flg) return;
    const auto now = static_cast<float>(GetWorld().GetTime().TimeSinceStart());
    // The cooldown applies only once a jump has been used since the last refill; with a full count
    // she can jump at once.
    if (_numberOfJumpsLeft != NumberOfJumpsAllowed && now - _lastJumpTime < CooldownBetweenJumps) return;
    const eng::Vec3 pos = GetNode().Position();
    // Refused before the count is touched, so a press above the ceiling costs no jump.
    if (pos.y > kJumpCeilingY) return;

    PlaySE(EN_SE_SYSTEM::SE_JUMP, false);
    // A jump already used since the last landing: this one is in the air.
    if (_numberOfJumpsLeft != NumberOfJumpsAllowed) {
        if (SecondJumpScript* s = SJumpSc.Get()) {
            s->JumpEffectOn();
            s->GetNode().SetPosition({pos.x, pos.y - kSecondJumpDrop, pos.z});
        }
    }
    // Counted after the burst's test, which compares with the full number: with 2 allowed, the
    // first jump sees 2 and shows no burst, the second sees 1 and shows it.
    --_numberOfJumpsLeft;
    // Every jump starts from rest; the impulse comes with the next fixed step.
    if (eng::Rigidbody* rb = Player_rigidbody.Get()) rb->SetVelocity({0, 0});
    JumpFlg = true;
    _lastJumpTime = now;
    _jumping = true;
    // A jump ends the slow entry fall early; otherwise the impulse would meet the reduced gravity
    // and carry her too high.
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
    // Fetched here as well as in Awake, so the calls below have the body even when set-up comes
    // first.
    Player_rigidbody = GetComponent<eng::Rigidbody>();
    // The first placement leaves gravity and velocity as they are.
    if (firest) {
        UekaraFuruFlg = false;
        return;
    }
    // Placed again above the ground: she sinks slowly onto it.
    SetBodyGravity(kEntryFallGravityScale);
    // Tells Update and Jump to restore the normal gravity on landing or at the next jump,
    // whichever comes first.
    UekaraFuruFlg = true;
    if (eng::Rigidbody* rb = Player_rigidbody.Get()) rb->SetVelocity({0, 0});
}

void Jumper::ChangeStage(bool dflg) {
    // The working values are copied from the Play ones, so changes made to them during a stage do
    // not carry over. This happens even without a body.
    JumpForce = PlayJumpForce;
    JumpReleaseSpeed = PlayJumpReleaseSpeed;
    ResetPositionSpeed = 2;
    _numberOfJumpsLeft = NumberOfJumpsAllowed;
    eng::Rigidbody* rb = Player_rigidbody.Get();
    if (!rb) return;
    rb->SetGravityScale(dflg ? kEntryFallGravityScale : playGravityScale_);
    rb->SetLinearDrag(0);
    // Together with the drag and velocity calls this clears what she brought along, so a stage
    // begins with a dynamic body at rest.
    rb->SetBodyType(eng::BodyType::Dynamic);
    rb->SetVelocity({0, 0});
}

void Jumper::SetJumpMaxY(float ty, JumpMaxYMode kyousei) {
    // Keeps the highest value unless forced: with 3 stored, a 2 changes nothing, while a 2 with
    // Force replaces it.
    if (kyousei == JumpMaxYMode::Force || ty > JumpMaxY) JumpMaxY = ty;
}

void Jumper::ResetGravity() {
    eng::Rigidbody* rb = Player_rigidbody.Get();
    // Stops a fall, sideways speed included, and leaves a rise alone. The gravity scale is not
    // touched.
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
    // Starting from rest makes the launch the same however fast she was falling.
    rb->SetVelocity({0, 0});
    // Applied directly instead of through JumpFlg, so no jump is spent and CheckCounter does not
    // run. With a JumpForce of 10, kind 0 gives 17 straight up and kind 1 gives 2 along x and 13
    // up; another kind just stops her.
    if (jump_kind == 0) rb->AddImpulse({0, JumpForce * 1.7f});
    else if (jump_kind == 1) rb->AddImpulse({JumpForce * 0.2f, JumpForce * 1.3f});
}

}  // namespace kz
