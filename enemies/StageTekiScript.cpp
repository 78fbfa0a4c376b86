/*
 * Runs one small flying enemy through a life that can be repeated, since its node is switched off
 * at the end rather than destroyed. OnEnable resets the state of the last life, SetStageTekiData
 * copies in a row and picks the motion, and Update then moves the enemy and triggers its shots.
 * Hits enter through AtariTama and go on to HitRoutine, which ends in a red blink or in
 * DieRoutine. Teki_Status ties these together: it decides whether the enemy may shoot, be hit or
 * move by its own vector.
 */
#include "enemies/StageTekiScript.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundManager.h"
#include "common/BigNum.h"
#include "common/EN_POOL_OBJ.h"
#include "common/EN_SE_SYSTEM.h"
#include "common/RunStatus.h"
#include "engine/core/Node.h"
#include "engine/platform/Trace.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "player/Jumper.h"
#include "run/RunGameManagerScript.h"
#include "world/MovingObject.h"
#include "world/PoolScript.h"
#include "world/RunPools.h"

namespace kz {

namespace {

constexpr float kStartSpeed = 4;        // its own scroll speed, before the row's extra
constexpr float kAnimeSpeed = 5;        // the animator's "Speed"
constexpr float kLeaveX = -12;          // off the left edge: gone
constexpr float kHitImmunity = 0.2f;
constexpr float kRenzokuWindow = 1.0f;  // a hit within this long of the last is a follow-up
// Sets both the storage reserved for AtkXPos and the clamp in FillAtkXPos; a higher limit also
// needs its own case in the switch there.
constexpr size_t kMaxShots = 4;
constexpr size_t kShutuKinds = 14;      // every appearance-pattern row
constexpr size_t kPathRoom = 64;

// A name's hash as the animator's parameters are known by (FNV-1a).
int NameHash(const char* s) {
    uint32_t h = 2166136261u;
    // The cast keeps bytes above 127 from being sign-extended, so the hash is the same whether
    // char is signed or not.
    for (; *s; ++s) h = (h ^ static_cast<uint8_t>(*s)) * 16777619u;
    return static_cast<int>(h);
}

// Relies on the order of the enum's values. COUNTER_HIT counts as alive so that the hit CounterHit
// deals can still pass through HitRoutine.
bool Alive(EN_TEKI_STATUS s) { return s >= EN_TEKI_STATUS::START_MOVE && s <= EN_TEKI_STATUS::COUNTER_HIT; }

}  // namespace

void StageTekiScript::Awake() {
    if (!RunGameMSc) RunGameMSc = RunGameManagerScript::Instance();
    MyColliders.clear();  // the hit boxes, awoken after it, fill it
    OriSize = GetNode().LocalScale().x;
    // Kept because MOVE_PLAYER_VEC turns the node; OnEnable puts this rotation back for the next
    // life.
    oriRotation_ = GetNode().LocalRotation();
    MyMovingObj = GetNode().GetComponent<MovingObject>();
    AtkXPos.reserve(kMaxShots);  // the one storage of every life
    // Room for the row copied in at each use, so a copy's first flight allocates nothing.
    STekiDataSt.ShutuKind.reserve(kShutuKinds);
    STekiDataSt.TekiObj.path.reserve(kPathRoom);
    STekiDataSt.AtkObj.path.reserve(kPathRoom);
}

void StageTekiScript::Start() {
    AnimaID = {NameHash("AtkTrig"), NameHash("DieFlg")};
    if (eng::Animator* a = MyAnimator.Get()) a->SetFloat("Speed", kAnimeSpeed);
    GetNode().ReserveChildren(GetNode().ChildCount() + 1);  // its death effect rides along as a child
    // Copies pre-taken to fill the pool park themselves here. One a wave has just set up (the pool
    // had to make it during play) keeps flying.
    if (!handedOut_) GetNode().SetActive(false);
}

// Undoes what the last life left behind: the turn towards the player, the falling direction, the
// colliders switched off and the death flag. Hit points, row and size are not touched here; they
// come from the set-up calls.
void StageTekiScript::OnEnable() {
    RenzokuTyuuCt = 0;
    FirstHitFlg = true;
    Hani_HitCt = 0;
    Teki_Status = EN_TEKI_STATUS::BATTLE;
    GetNode().SetLocalRotation(oriRotation_);
    if (MovingObject* m = MyMovingObj.Get()) {
        m->Direction = {-1, 0, 0};
        m->SetInitialSpeed(kStartSpeed);
        // SetStageTekiData adds the row's extra to Speed, so without this reset the extra would
        // pile up from life to life.
        m->Speed = kStartSpeed;
        m->SetEnabled(true);
    }
    SetCollidersOn(true);
    if (eng::Animator* a = MyAnimator.Get()) {
        a->SetBool("DieFlg", false);
        a->Play("Idle", 0);
        a->SetFloat("Speed", kAnimeSpeed);
    }
}

void StageTekiScript::InitStageTeki(double hp, int hp_keisuu, int64_t exp) {
    // On a copy made during play, Start runs after the set-up and would switch the enemy off
    // without this flag.
    handedOut_ = true;
    Hp = hp;
    HpKeisuu = hp_keisuu;
    Seikika(Hp, HpKeisuu);
    Exp = exp;
}

// Works from the size saved in Awake, so calls do not compound. That size is the x scale alone,
// and it is applied to all three axes.
void StageTekiScript::SetObjectSize(float fs) {
    const float s = OriSize * fs;
    GetNode().SetLocalScale({s, s, s});
}

// Call this once the node is active and in place: the aim and the drift direction are taken from
// its present position, and a later OnEnable would undo the rotation and the speed. A non-zero
// kotei_vec takes precedence over the row's MoveKind.
void StageTekiScript::SetStageTekiData(const StageTekiDataSt& steki_data, const eng::Vec3& kotei_vec) {
    handedOut_ = true;
    STekiDataSt = steki_data;
    eng::Random& rnd = GetWorld().GetRandom();
    // A RandomSpeed of 0.2 gives a factor from 0.8 to 1.2. It scales the flight at the player and
    // the extra scroll speed, but not the vertical drift or a fixed vector.
    const float r = STekiDataSt.RandomSpeed == 0 ? 1.0f : rnd.Range(1 - STekiDataSt.RandomSpeed, 1 + STekiDataSt.RandomSpeed);

    KoteiVecFlg = false;
    if (!(kotei_vec == eng::Vec3{0, 0, 0})) {
        // Makes Update apply MoveVec whatever the MoveKind. The MovingObject stays on, so the
        // vector adds to the scrolling.
        KoteiVecFlg = true;
        MoveVec = kotei_vec;
    } else if (STekiDataSt.MoveKind == EN_STAGE_TEKI_MOVE::MOVE_PLAYER_VEC) {
        // Straight at where she is now, for good: it no longer scrolls.
        const eng::Vec3 me = GetNode().Position();
        eng::Vec3 d{-1, 0, 0};  // no girl: straight on
        if (RunGameManagerScript* run = RunGameMSc.Get())
            if (const Jumper* player = run->CurrentPlayableCharacters()) {
                const eng::Vec3 p = player->FightPosition();
                const eng::Vec3 to{p.x - me.x, p.y - me.y, 0};
                // Brought to length 1 so that distance does not affect the speed. At distance 0
                // the default direction stays, which avoids a division by zero.
                if (const float len = to.Length(); len > 0) d = to * (1 / len);
            }
        // Both signs are flipped because the figure faces left: d = (-1, 0) gives 0°, and d = (0,
        // -1) gives 90°, which turns left into down.
        GetNode().SetRotation(eng::Quat::FromZDegrees(std::atan2(-d.y, -d.x) * 57.29578f));  // its left onto d
        MoveVec = d * (STekiDataSt.MovePara * r);
        if (MovingObject* m = MyMovingObj.Get()) m->SetEnabled(false);
    } else if (STekiDataSt.MoveKind == EN_STAGE_TEKI_MOVE::MOVE_Y) {
        const bool above = GetNode().Position().y > 0;
        // The drift heads for the line y = 0 and may be faster from above than from below.
        const float k = above ? rnd.Range(0.2f, 1.5f) : rnd.Range(0.2f, 1.0f);
        // Only a negative MoveXNum divides the drift: with k = 1, -2 gives 0.5 units a second and
        // -0.5 gives 2.
        const float m = STekiDataSt.MoveXNum < 0 ? -STekiDataSt.MoveXNum : 1;
        MoveVec = eng::Vec3{0, above ? -1.0f : 1.0f, 0} * (k / m);
    } else {
        MoveVec = {0, 0, 0};
    }

    if (STekiDataSt.MoveXNum != 0)
        if (MovingObject* m = MyMovingObj.Get()) {
            // With MoveXNum 2 and r = 1.1 the speed goes from 4 to 6.2.
            m->Speed += r * STekiDataSt.MoveXNum;
            m->SetInitialSpeed(m->Speed);
        }
    // With AtkNum 0 the positions of the last life stay in the list, but Update limits the shots
    // by AtkNum and so ignores them.
    if (STekiDataSt.AtkNum != 0) FillAtkXPos();
    AtkCt = 0;
}

// Draws the x positions at which Update triggers the shots. They must run from right to left,
// because the enemy comes from the right and Update compares x only with the entry at AtkCt.
void StageTekiScript::FillAtkXPos() {
    eng::Random& rnd = GetWorld().GetRandom();
    const size_t n = static_cast<size_t>(std::clamp(STekiDataSt.AtkNum, 0, static_cast<int>(kMaxShots)));
    AtkXPos.resize(n);  // within the storage reserved at creation
    switch (n) {
        case 1:
            switch (STekiDataSt.AtkRange) {
                case EN_STAGETEKI_ATK_RANGE::FAST: AtkXPos[0] = rnd.Range(5.0f, 8.0f); break;
                case EN_STAGETEKI_ATK_RANGE::LATE: AtkXPos[0] = rnd.Range(2.0f, 5.0f); break;
                default: AtkXPos[0] = rnd.Range(3.5f, 6.5f); break;
            }
            break;
        case 2:
            AtkXPos[0] = rnd.Range(5.0f, 7.0f);
            // Each later position is a step left of the one before: 6 with a step of 2.5 gives
            // 3.5.
            AtkXPos[1] = AtkXPos[0] - rnd.Range(2.0f, 3.5f);
            break;
        case 3:
            AtkXPos[0] = rnd.Range(6.0f, 7.0f);
            AtkXPos[1] = AtkXPos[0] - rnd.Range(1.5f, 3.0f);
            AtkXPos[2] = AtkXPos[1] - rnd.Range(1.5f, 3.0f);
            break;
        case 4:
            AtkXPos[0] = rnd.Range(6.0f, 7.0f);
            for (size_t i = 1; i < n; ++i) AtkXPos[i] = AtkXPos[i - 1] - rnd.Range(1.0f, 2.0f);
            break;
        default: break;
    }
}

void StageTekiScript::Update() {
    if (!RunGameMSc) return;
    const float dt = GetWorld().GetTime().DeltaTime();
    // Runs down in any run status, unlike the follow-up window below, which only shrinks in battle
    // while the status is RUN.
    if (Alive(Teki_Status) && Hani_HitCt > 0) Hani_HitCt = std::max(0.0f, Hani_HitCt - dt);

    eng::Node& node = GetNode();
    const float x = node.Position().x;
    // Checked before any status, so a corpse drifting out is caught too. The return keeps a node
    // just switched off from shooting or taking the run-end hit.
    if (x < kLeaveX) {
        node.SetActive(false);  // left the screen: no points
        return;
    }
    if (Teki_Status == EN_TEKI_STATUS::BATTLE && RunStatus::Is(EN_GAME_STATUS::RUN)) {
        // Limited by the list as well, so AtkCt cannot index past it: an AtkNum of 6 still gives
        // only 4 shots.
        const size_t shots = std::min(static_cast<size_t>(std::max(STekiDataSt.AtkNum, 0)), AtkXPos.size());
        if (static_cast<size_t>(AtkCt) < shots && x < AtkXPos[static_cast<size_t>(AtkCt)]) {
            AtkAnimePlay();  // at most one shot a frame
            ++AtkCt;
        }
        if (RenzokuTyuuCt > 0) RenzokuTyuuCt -= dt;
    }

    const EN_GAME_STATUS run = RunStatus::Get();
    if (IsRunOver(run)) return;
    // The hit below is sent again in each frame of RUN_END. Immunity turns repeats away, and an
    // enemy that was immune at first is caught in a later frame.
    if (run == EN_GAME_STATUS::RUN_END) {
        // The wave is beaten: every stage enemy still flying dies and pays its points.
        AtariTama(-1, 0, -1, nullptr, 0);
    } else if (Teki_Status == EN_TEKI_STATUS::BATTLE &&
               (STekiDataSt.MoveKind == EN_STAGE_TEKI_MOVE::MOVE_Y || STekiDataSt.MoveKind == EN_STAGE_TEKI_MOVE::MOVE_PLAYER_VEC ||
                KoteiVecFlg)) {
        node.Translate(MoveVec * dt);
    }
}

// Only sets the trigger; the attack itself begins when TekiAniEvent::AtkEvent calls AtkStart.
void StageTekiScript::AtkAnimePlay() {
    if (eng::Animator* a = MyAnimator.Get()) a->SetTrigger("AtkTrig");
}

void StageTekiScript::DieAnime() {
    if (eng::Animator* a = MyAnimator.Get()) a->SetBool("DieFlg", true);
}

void StageTekiScript::SetCollidersOn(bool on) {
    for (const auto& h : MyColliders)
        if (eng::Collider* c = h.Get()) c->SetEnabled(on);
}

// Accepts or refuses a hit; the damage is dealt later, in HitRoutine. Immunity starts here rather
// than after the wait, so a second contact in the same frame is refused although the first has not
// yet taken effect.
void StageTekiScript::AtariTama(double damage, int damage_keisuu, int ano, eng::Node* hit_go, float wait) {
    if (!RunGameMSc) RunGameMSc = RunGameManagerScript::Instance();
    if (Teki_Status > EN_TEKI_STATUS::COUNTER_HIT || RunStatus::Over() || Hani_HitCt > 0) return;
    Hani_HitCt = kHitImmunity;  // the colliders stay on
    if (!GetNode().ActiveInHierarchy()) {
        eng::Log::Dev("ステージの敵が非アクティブなのに、こルーチン読んだよ");
        return;
    }
    StartRoutine(HitRoutine(damage, damage_keisuu, ano, hit_go, wait));
}

// Holds hit_go as a handle because the node that hit may be gone once the wait is over.
eng::Routine StageTekiScript::HitRoutine(double damage, int damage_keisuu, int ano, eng::Handle<eng::Node> hit_go, float wait) {
    co_await eng::WaitSeconds(wait);
    // The enemy may have died or been removed during the wait; without this test it could die and
    // pay its points twice.
    if (!Alive(Teki_Status)) co_return;
    RunGameManagerScript* run = RunGameMSc.Get();

    // An ano of 0 shows HIT_PA and a higher one HIT2_PA; a negative one shows no effect and kills
    // further down.
    if (ano >= 0)
        if (const eng::Node* at = hit_go.Get())
            if (RunPools* pools = RunPools::Current())
                if (PoolScript* pool = pools->Pool(ano != 0 ? EN_POOL_OBJ::HIT2_PA : EN_POOL_OBJ::HIT_PA))
                    if (eng::Node* fx = pool->GetInstance()) {
                        const eng::Vec3 p = at->Position();
                        fx->SetPosition({p.x, p.y, 0});
                    }

    if (run) {
        // A hit gets the first-hit or the follow-up factor, never both, and the power-up
        // multiplies the result: 100 with a FirstAtk of 2 becomes 200, then 300.
        if (FirstHitFlg) {
            FirstHitFlg = false;
            damage *= run->PlayerData.FirstAtk;
        } else if (RenzokuTyuuCt > 0) {
            damage *= run->PlayerData.RenzokuAtk;  // a follow-up within a second of the last hit
        }
        if (const Jumper* player = run->CurrentPlayableCharacters(); player && player->AtkPowerUpCt > 0) damage *= 1.5;
    }
    // Each hit opens the window afresh, so a chain lasts as long as the gaps stay under a second
    // of battle time.
    RenzokuTyuuCt = kRenzokuWindow;

    BigNum dmg{damage, damage_keisuu};
    Seikika(dmg);
    BigNum hp{Hp, HpKeisuu};
    if (SubtractDamage(hp, dmg)) Seikika(hp);
    Hp = hp.Num;
    HpKeisuu = hp.Keisuu;
    if (dmg.Num < 0 || ano < 0) Hp = 0;  // the run's end and a mikiri always kill
    if (Hp < 0) Hp = 0;
    eng::Trace::Event("hit", "stage", STekiDataSt.No, "m", dmg.Num, "e", dmg.Keisuu, "hp_m", Hp, "hp_e", HpKeisuu);

    if (Hp <= 0) StartRoutine(DieRoutine());
    else StartRoutine(DamageEnshutu());
}

eng::Routine StageTekiScript::DamageEnshutu() {
    co_await eng::WaitSeconds(0.05f);
    DamageRed();
}

// Checks for an active node first, because DamageEnshutu gets here after a pause in which the
// enemy may have been switched off.
void StageTekiScript::DamageRed() {
    if (GetNode().ActiveInHierarchy()) StartRoutine(DamageRedRoutine());
}

eng::Routine StageTekiScript::DamageRedRoutine() {
    if (SpMeshArray.empty()) co_return;
    for (const auto& h : SpMeshArray)
        if (eng::SpriteRenderer* sp = h.Get()) sp->SetColor({1, 0, 0, 1});
    co_await eng::WaitSeconds(0.3f);
    // The blink ends in plain white, not in a saved colour, so the parts are expected to be white
    // at rest.
    for (const auto& h : SpMeshArray)
        if (eng::SpriteRenderer* sp = h.Get()) sp->SetColor(eng::Color::White());
}

void StageTekiScript::CounterHit(double damage, int damage_keisuu) {
    Hani_HitCt = 0;  // a mikiri always lands
    SetCollidersOn(false);
    // In this status Update neither shoots nor applies MoveVec, and OnTriggerEnter ignores the
    // player, so a touch cannot remove the enemy before its death pays out.
    Teki_Status = EN_TEKI_STATUS::COUNTER_HIT;
    // The ano of -1 makes HitRoutine set Hp to 0, so the kill does not depend on the factor of
    // 1000.
    AtariTama(damage * 1000, damage_keisuu, -1, nullptr, 0);
}

// Plays the death in steps: DIE at once, DIE_MOVE after 0.2 s, DESTROY after 1.2 s and switched
// off after 1.7 s. The status changes before the first wait, so AtariTama refuses further hits and
// the points are paid once.
eng::Routine StageTekiScript::DieRoutine() {
    SetCollidersOn(false);
    Teki_Status = EN_TEKI_STATUS::DIE;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(EN_SE_SYSTEM::SE_DIE);
    if (RunGameManagerScript* run = RunGameMSc.Get()) {
        // A negative Exp would wrap to a huge unsigned number, so it pays 0.
        run->AddPoints(Exp > 0 ? static_cast<uint64_t>(Exp) : 0);
        run->CountKill();
    }

    eng::Node& node = GetNode();
    eng::Node* fx = nullptr;
    if (RunPools* pools = RunPools::Current())
        if (PoolScript* pool = pools->Pool(EN_POOL_OBJ::TEKI_DIE)) fx = pool->GetInstance(&node);
    if (fx) fx->SetPosition(node.Position());  // a child: it travels with the corpse
    else eng::Log::Dev("TekiDie演出のプール切れ");
    DieAnime();
    co_await eng::WaitSeconds(0.2f);

    Teki_Status = EN_TEKI_STATUS::DIE_MOVE;
    // The mover may be off, since MOVE_PLAYER_VEC disables it; it has to run again for the corpse
    // to sink to the lower left.
    if (MovingObject* m = MyMovingObj.Get()) {
        m->Direction = {-1, -0.7f, 0};
        m->SetEnabled(true);
    }
    co_await eng::WaitSeconds(1.0f);

    Teki_Status = EN_TEKI_STATUS::DESTROY;
    co_await eng::WaitSeconds(0.5f);
    GetNode().SetActive(false);  // the death effect, a child, goes with it
}

// Takes the enemy away at once, without the points, kill count, sound or effect of DieRoutine.
void StageTekiScript::Remove() {
    SetCollidersOn(false);
    Teki_Status = EN_TEKI_STATUS::DESTROY;
    GetNode().SetActive(false);
}

void StageTekiScript::OnTriggerEnter(const eng::Contact2D& contact) {
    if (!contact.other) return;
    if (contact.other->CompareTag("Player")) {
        if (Teki_Status == EN_TEKI_STATUS::COUNTER_HIT) return;
        // The tagged collider sits on a child of the player's node, so the Jumper is looked up on
        // the parent.
        eng::Node* parent = contact.other->Parent();
        Jumper* player = parent ? parent->GetComponent<Jumper>() : nullptr;
        if (!player) return;
        // GetMutekiFlg only spares the player; the enemy is removed either way.
        if (!player->GetMutekiFlg())
            if (RunGameManagerScript* run = RunGameMSc.Get()) {
                eng::Trace::Event("hurt", "by", "stage_enemy", "name", GetNode().Name());
                run->KillCharacter(*player, false);
            }
        Remove();
    } else if (contact.other->CompareTag("TamaDestroyTag")) {
        Remove();
    }
}

// Gives the direction from p1 to p2 in degrees, anticlockwise from the right: (0, 0) to (0, 1) is
// 90, and to (0, -1) is -90.
float StageTekiScript::GetAim(const eng::Vec2& p1, const eng::Vec2& p2) {
    return std::atan2(p2.y - p1.y, p2.x - p1.x) * 57.29578f;
}

}  // namespace kz
