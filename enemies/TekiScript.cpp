/*
 * Runs one enemy of a wave from its setup to its corpse. InitTeki gives it hit points and a place,
 * Update starts the entry flight, and tween callbacks carry it on to its base position and into
 * BATTLE, where Update times the attacks and each movement leg starts the next. Strikes enter
 * through AtariTama and reach TakeDamage, which ends in a red flash or in DieFunc. The order of
 * the EN_TEKI_STATUS values matters, because many checks compare ranges: anything above
 * COUNTER_HIT counts as dying.
 */
#include "enemies/TekiScript.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundManager.h"
#include "common/BigNum.h"
#include "common/EN_POOL_OBJ.h"
#include "common/EN_SE_SYSTEM.h"
#include "common/RunStatus.h"
#include "enemies/BaseTekiScript.h"
#include "enemies/TekiHpSliderScript.h"
#include "engine/core/ContentError.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/Trace.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "player/Jumper.h"
#include "run/RunGameManagerScript.h"
#include "world/MovingObject.h"
#include "world/PoolScript.h"
#include "world/RunPools.h"
#include "world/WaveObjScript.h"

namespace kz {

namespace {

constexpr float kEntrySeconds = 0.4f;
constexpr float kGlideSeconds = 0.5f;
// Her height is cut to this reach on both sides: at 6 she is followed as if she were at 4.
constexpr float kPlayerReachY = 4.0f;
constexpr float kMikiriBoost = 1.5f;
constexpr int kCounterFactor = 5;
constexpr float kFlashDelay = 0.05f;
// The three waits of DieFunc add up: 0.2 + 1.0 + 0.5 = 1.7 seconds from death until the node is
// switched off.
constexpr float kDieSeconds = 0.2f;
constexpr float kDieMoveSeconds = 1.0f;
constexpr float kDestroySeconds = 0.5f;
const eng::Vec3 kCorpseDrift{-1, -0.7f, 0};

EN_GAME_STATUS RunState() { return RunStatus::Get(); }

}  // namespace

// --- creation -------------------------------------------------------------------------------------

void TekiScript::Awake() {
    // An enemy the layout keeps switched off is created when its wave's fight switches it on, in
    // the middle of InitTeki, which has done these steps first.
    if (created_) return;
    // The guard also protects what follows: a second pass would put Pos_z back to 2 after InitTeki
    // has shifted it.
    created_ = true;
    if (!RunGameMSc) RunGameMSc = RunGameManagerScript::Instance();
    Pos_z = 2;
    // Keeps the interval as the layout set it, so InitTeki can restore AtkKankaku from it.
    BaseAtkKankaku = AtkKankaku;
    UICanvasObj = GetWorld().FindWithTag("MainCanvasTag");
    DoMoveStopFlg = false;
}

// Puts the status back to INIT, so it has to run before the entry flight's callback moves the
// status on.
void TekiScript::Start() {
    if (!RunGameMSc) RunGameMSc = RunGameManagerScript::Instance();
    // The first damage taken is scaled by FirstAtk, later damage by RenzokuAtk.
    FirstHitFlg = true;
    Teki_Status = EN_TEKI_STATUS::INIT;
    Hani_HitCt = 0;
    AtkFlg = false;
    RenzokuAtkCt = 0;
    MoveUpFlg = false;
}

void TekiScript::OnDestroy() {
    // The handle is empty when no body was made or it is already gone.
    if (BaseTekiScript* body = BaseTekiSc.Get()) GetWorld().Destroy(body->GetNode());
}

// An empty template leaves the enemy without a body, which is why the other methods test
// BaseTekiSc before using it. A template that lacks the script is a content error and throws.
void TekiScript::InitBaseTeki(const eng::TemplateRef& pre_go) {
    if (!pre_go) return;
    eng::Node& body = GetWorld().Instantiate(pre_go, &GetNode());
    BaseTekiSc = body.GetComponent<BaseTekiScript>();
    if (!BaseTekiSc) throw eng::ContentError(pre_go.path + ".json", "", "an enemy body needs a BaseTekiScript on its root");
    BaseTekiSc->SetTekiScript(GetNode());
}

// Changes made here leave a trace event; Start writes the field directly and leaves none.
void TekiScript::SetStatus(EN_TEKI_STATUS st) {
    Teki_Status = st;
    eng::Trace::Event("enemy", "id", TekiId, "type", TekiType, "status", st);
}

void TekiScript::ColliderOnOff(bool on) {
    if (BaseTekiScript* body = BaseTekiSc.Get()) body->ColliderOnOff(on);
}

// Turns the layout's grid names into positions and its movement settings into ranges. Pos_z must
// be final before the call, because it is copied into all three positions.
void TekiScript::ResolvePositions() {
    const RunGameManagerScript* run = RunGameMSc.Get();
    auto at = [run, this](EN_TEKI_POS_X px, EN_TEKI_POS_Y py) {
        const auto ix = static_cast<size_t>(px), iy = static_cast<size_t>(py);
        // The run's own grid wins; the built-in one serves when there is no run manager.
        const float x = run ? run->TekiPosX.at(ix) : kTekiPosX.at(ix);
        const float y = run ? run->TekiPosY.at(iy) : kTekiPosY.at(iy);
        return eng::Vec3{x, y, Pos_z};
    };
    Init_Pos = at(Init_PosX, Init_PosY);
    Start_Pos = at(Start_PosX, Start_PosY);
    Base_Pos = at(Base_PosX, Base_PosY);
    static constexpr float kHalfX[3] = {0.5f, 1.0f, 1.5f};
    static constexpr float kHalfY[3] = {0.4f, 0.8f, 1.2f};
    // A value outside the three sizes takes the nearest one, so the index stays inside both
    // arrays.
    const auto k = static_cast<size_t>(std::clamp(static_cast<int>(MoveKyori), 0, 2));
    Random_X = kHalfX[k];
    Random_Y = kHalfY[k];
    // Despite its name, MoveSpeed is used as a leg's duration in seconds, so a larger value moves
    // slower. With the flag, 2 gives legs of 1.4 to 2.6 seconds; without it both bounds are equal.
    Random_Speed_Min = MoveSpeedRandomFlg ? 0.7f * MoveSpeed : MoveSpeed;
    Random_Speed_Max = MoveSpeedRandomFlg ? 1.3f * MoveSpeed : MoveSpeed;
    Random_Wait_Min = MoveWaitRandomFlg ? 0.7f * MoveWait : MoveWait;
    Random_Wait_Max = MoveWaitRandomFlg ? 1.3f * MoveWait : MoveWait;
}

void TekiScript::InitTeki(int no, double hp, int hp_keisuu, int64_t exp) {
    int wave = 0;
    if (const eng::Node* parent = GetNode().Parent())
        if (const WaveObjScript* w = parent->GetComponent<WaveObjScript>()) wave = w->LocalStageCt * 2 + w->LocalWaveCt;
    // With LocalStageCt 1, LocalWaveCt 1 and no 3, the wave is 3 and the id 303. Without a
    // WaveObjScript on the parent the wave counts as 0.
    TekiId = wave * 100 + no;
    // Has to come before Pos_z is set, since the first call writes 2 into it.
    Awake();

    // Later enemies of a wave are drawn slightly in front of earlier ones.
    Pos_z = 2 + static_cast<float>(no) * -0.01f;
    // Number 3 stands at depth 1.97 by now, and the positions take that depth over.
    ResolvePositions();
    Exp = exp;
    MaxHp = hp;
    MaxHpKeisuu = hp_keisuu;
    // Runs before the pair is copied, so current and full hit points start out identical.
    Seikika(MaxHp, MaxHpKeisuu);
    Hp = MaxHp;
    HpKeisuu = MaxHpKeisuu;
    if (BaseAtkKankaku <= 0) BaseAtkKankaku = AtkKankaku;
    SetStatus(EN_TEKI_STATUS::INIT);
    Hani_HitCt = 0;
    GetNode().SetLocalPosition(Init_Pos);
    // The enemy can't be struck until StartPosEnd switches the colliders on.
    ColliderOnOff(false);
    // A living enemy does not scroll; only its corpse drifts away.
    if (MovingObject* moving = GetComponent<MovingObject>()) moving->SetEnabled(false);
    RenzokuAtkCt = 0;
    RenzokuAtkNo = 0;
    ShutugenTime = 0;
    // Arms the entry flight; Update clears the flag when it starts the flight, so it starts once
    // per InitTeki.
    JyunbiOKFlg = true;
    AtkKankaku = BaseAtkKankaku;
    GetNode().SetActive(true);

    if (HpBarFlg && PreHpBar) {
        eng::Node* canvas = UICanvasObj.Get();
        // The canvas may not have existed yet when Awake looked for it.
        if (!canvas) canvas = GetWorld().FindWithTag("MainCanvasTag");
        if (!canvas) {
            eng::Log::Dev("enemy ", TekiId, ": no canvas tagged MainCanvasTag for its hit-point bar");
        } else {
            eng::Node& bar = GetWorld().Instantiate(PreHpBar, canvas);
            HpSliderSc = bar.GetComponent<TekiHpSliderScript>();
            if (!HpSliderSc) throw eng::ContentError(PreHpBar.path + ".json", "", "a hit-point bar needs a TekiHpSliderScript on its root");
            // The slider's own height is read before PlaceHpBar first changes it. Read afterwards,
            // it would already contain the offset.
            if (const eng::Slider* slider = HpSliderSc->HpSlider.Get()) hpSliderBaseY_ = slider->GetNode().LocalPosition().y;
            PlaceHpBar();
        }
    }
}

// --- every frame ----------------------------------------------------------------------------------

void TekiScript::Update() {
    const EN_GAME_STATUS s = RunState();
    const float dt = GetWorld().GetTime().DeltaTime();
    if (s <= EN_GAME_STATUS::PAUSE && JyunbiOKFlg) {
        ColliderOnOff(false);
        // The callback holds a handle because the enemy may be destroyed before the flight ends.
        // It sets START_MOVE before calling StartPosEnd, so the enemy has left INIT even if
        // StartPosEnd returns early.
        MoveTweener = GetWorld().Tweens().LocalMove(GetNode(), Start_Pos, kEntrySeconds,
                                                    {.ease = eng::Ease::OutBack, .onComplete = [self = eng::Handle<TekiScript>(this)] {
                                                         if (!self) return;
                                                         self->SetStatus(EN_TEKI_STATUS::START_MOVE);
                                                         self->StartPosEnd();
                                                     }});
        JyunbiOKFlg = false;
        return;
    }
    if (Teki_Status >= EN_TEKI_STATUS::START_MOVE && Teki_Status <= EN_TEKI_STATUS::COUNTER_HIT) {
        // The immunity runs down in RUN alone, so a pause does not use it up. When it reaches zero
        // the colliders that AtariTama switched off come back.
        if (s == EN_GAME_STATUS::RUN && Hani_HitCt > 0) {
            Hani_HitCt -= dt;
            if (Hani_HitCt <= 0) {
                Hani_HitCt = 0;
                ColliderOnOff(true);
            }
        }
        if (Teki_Status == EN_TEKI_STATUS::BATTLE && s == EN_GAME_STATUS::RUN) {
            // Counts battle time, not time since creation; CheckBossShutugenTimeOver compares it
            // with the limit.
            ShutugenTime += dt;
            // The countdown restarts when the animation starts, not when the shot fires. AtkFlg
            // stays set until AtkStart clears it, so a slow animation delays the next attack and
            // two can't overlap.
            if (AtkCt > 0) {
                AtkCt -= dt;
            } else if (!AtkFlg) {
                // The attack itself fires at the attack animation's event (AtkStart).
                AtkFlg = true;
                if (BaseTekiScript* body = BaseTekiSc.Get()) body->AtkAnimePlay();
                AtkCt = GetAtkKankaku();
            }
            return;
        }
    }
    // MoveStop sets DoMoveStopFlg, so this happens once and not on every frame after the run ends.
    if ((s == EN_GAME_STATUS::GAMEOVER || s == EN_GAME_STATUS::GAME_END) && !DoMoveStopFlg) MoveStop();
}

void TekiScript::LateUpdate() {
    if (HpBarFlg && Teki_Status <= EN_TEKI_STATUS::COUNTER_HIT) PlaceHpBar();
}

void TekiScript::PlaceHpBar() {
    TekiHpSliderScript* bar = HpSliderSc.Get();
    const RunGameManagerScript* run = RunGameMSc.Get();
    const eng::Camera* camera = run ? run->MainCamera.Get() : nullptr;
    if (!bar || !camera) return;
    // The canvas is drawn over the screen: the enemy's place is carried over through the camera.
    const eng::CanvasMapping m = eng::RectTransform::MappingOf(bar->GetNode());
    const eng::Vec3 p = GetNode().Position();
    const eng::Vec2 at = m.ToCanvas(camera->WorldToScreen(p));
    if (eng::RectTransform* rt = bar->GetComponent<eng::RectTransform>()) {
        // With both anchors in one corner, anchoredPosition takes the canvas point as it is,
        // whatever the canvas size.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = at;
        bar->GetNode().SetLocalPosition({0, 0, 0});
    } else {
        bar->GetNode().SetLocalPosition({at.x, at.y, 0});
    }
    // The slider sits HpBarYPos world units below the enemy, at any zoom.
    if (eng::Slider* slider = bar->HpSlider.Get()) {
        // Projects a second world point and uses just the difference. If the enemy lands at y 300
        // and the shifted point at 260, the slider goes 40 below its own base height.
        const eng::Vec2 below = m.ToCanvas(camera->WorldToScreen(p + eng::Vec3{0, HpBarYPos, 0}));
        eng::Vec3 lp = slider->GetNode().LocalPosition();
        lp.y = hpSliderBaseY_ + (below.y - at.y);
        slider->GetNode().SetLocalPosition(lp);
    }
}

// --- entry and movement ---------------------------------------------------------------------------

void TekiScript::StartPosEnd() {
    // Once the run is over the enemy stays where it is, with its colliders off.
    if (RunState() > EN_GAME_STATUS::PAUSE) return;
    // From here on it can be struck, already during the glide to its base position.
    ColliderOnOff(true);
    SetStatus(EN_TEKI_STATUS::BASE_MOVE);
    MoveTweener = GetWorld().Tweens().LocalMove(GetNode(), Base_Pos, kGlideSeconds,
                                                {.ease = eng::Ease::Linear, .onComplete = [self = eng::Handle<TekiScript>(this)] {
                                                     if (self) self->BasePosEnd();
                                                 }});
}

void TekiScript::BasePosEnd() {
    // An enemy that died during the glide must not be put back into BATTLE.
    if (Teki_Status > EN_TEKI_STATUS::COUNTER_HIT) return;
    SetStatus(EN_TEKI_STATUS::BATTLE);
    const bool challenge = RunGameMSc && RunGameMSc->ChallengeNo != -1;
    // The first attack comes after part of an interval, which keeps enemies that arrive together
    // from firing together. With an interval of 2 seconds that is 0.2 to 0.6 seconds in a
    // challenge, otherwise 0.4 to 2.
    const float r = challenge ? GetWorld().GetRandom().Range(0.1f, 0.3f) : GetWorld().GetRandom().Range(0.2f, 1.0f);
    AtkCt = r * GetAtkKankaku();
    // Each call starts one leg, and the legs then keep themselves going through their callbacks.
    switch (TekiMovePatarn) {
        case EN_TEKI_MOVE::MOVE_Y1:
            MoveUpFlg = false;
            BattlePosMoveEnd();
            break;
        case EN_TEKI_MOVE::MOVE_PLAYER_TUIJYUU: PlayerTuijyuuMove(); break;
        case EN_TEKI_MOVE::MOVE_PLAYER_TUIJYUU_RANDOM: PlayerTuijyuuMoveRandom(); break;
        case EN_TEKI_MOVE::MOVE_BASEPOS_RANDOM: BaseMoveRandom(); break;
        case EN_TEKI_MOVE::NOT_MOVE: break;
    }
}

// Returns false and leaves y untouched when there is no current player, so callers need their own
// fallback.
bool TekiScript::PlayerHeight(float& y) const {
    const RunGameManagerScript* run = RunGameMSc.Get();
    const Jumper* player = run ? run->CurrentPlayableCharacters() : nullptr;
    if (!player) return false;
    y = std::clamp(player->FightPosition().y, -kPlayerReachY, kPlayerReachY);
    return true;
}

// Starts one leg and names the method to call when it ends, which is how the movement patterns
// loop without any work in Update. The delay is the rest before the leg.
void TekiScript::MoveTo(const eng::Vec3& to, float duration, float delay, Leg next) {
    MoveTweener = GetWorld().Tweens().LocalMove(
        GetNode(), to, duration,
        {.delay = delay, .ease = eng::Ease::Linear, .onComplete = [self = eng::Handle<TekiScript>(this), next] {
             if (TekiScript* t = self.Get()) (t->*next)();
         }});
}

void TekiScript::MoveYTo(float y, float duration, float delay, Leg next) {
    const eng::Handle<eng::Node> node(GetNode());
    // Tweens the height alone, so x and z keep whatever they hold. The tween is filed under the
    // node's id, which lets MoveStop find it with KillAll.
    MoveTweener = GetWorld().Tweens().Custom(
        node.Id(), eng::TweenValue{{y, 0, 0, 0}}, duration, [node] { return eng::TweenValue{{node->LocalPosition().y, 0, 0, 0}}; },
        [node](const eng::TweenValue& v) {
            eng::Vec3 p = node->LocalPosition();
            p.y = v.v[0];
            node->SetLocalPosition(p);
        },
        {.delay = delay, .ease = eng::Ease::Linear, .onComplete = [self = eng::Handle<TekiScript>(this), next] {
             if (TekiScript* t = self.Get()) (t->*next)();
         }});
}

bool TekiScript::LegMayGo() {
    if (Teki_Status > EN_TEKI_STATUS::COUNTER_HIT) return false;
    if (!IsRunning(RunState())) return false;
    // Comes last because it acts as well as asks: past the limit it has already started a
    // following leg, and the caller must not start another on top.
    if (TimeOverPlayerMoveFlg && CheckBossShutugenTimeOver()) return false;
    return true;
}

void TekiScript::BattlePosMoveEnd() {
    if (!LegMayGo()) return;
    eng::Random& rnd = GetWorld().GetRandom();
    const float duration = rnd.Range(Random_Speed_Min, Random_Speed_Max);
    const float delay = rnd.Range(Random_Wait_Min, Random_Wait_Max);
    // The first leg goes up.
    MoveYTo(MoveUpFlg ? Base_Pos.y - Random_Y : Base_Pos.y + Random_Y, duration, delay, &TekiScript::BattlePosMoveEnd);
    // The direction flips for the next leg: from a base height of 1 with Random_Y 0.4 the enemy
    // goes to 1.4, then 0.6, then 1.4 again.
    MoveUpFlg = !MoveUpFlg;
}

void TekiScript::PlayerTuijyuuMove() {
    // Tests the run state directly rather than through LegMayGo. Past the time limit LegMayGo
    // calls this method, and the two would call each other without end.
    if (RunState() > EN_GAME_STATUS::PAUSE) return;
    float y = 0;
    if (!PlayerHeight(y)) {
        // With nobody to follow it goes to its base position and looks again when that leg ends.
        MoveTo(Base_Pos, Random_Speed_Min, Random_Wait_Min, &TekiScript::PlayerTuijyuuMove);
        return;
    }
    eng::Random& rnd = GetWorld().GetRandom();
    const float duration = rnd.Range(Random_Speed_Min, Random_Speed_Max);
    const float delay = rnd.Range(Random_Wait_Min, Random_Wait_Max);
    // The height was read before the delay, so the enemy heads for where she was when the leg was
    // set up.
    MoveTo({Base_Pos.x, y, Base_Pos.z}, duration, delay, &TekiScript::PlayerTuijyuuMove);
}

void TekiScript::PlayerTuijyuuMoveRandom() {
    eng::Random& rnd = GetWorld().GetRandom();
    const float duration = rnd.Range(Random_Speed_Min, Random_Speed_Max);
    const float delay = rnd.Range(Random_Wait_Min, Random_Wait_Max);
    if (RunState() > EN_GAME_STATUS::PAUSE) return;
    float y = 0;
    if (!PlayerHeight(y)) {
        MoveTo({Base_Pos.x, Base_Pos.y, Pos_z}, duration, delay, &TekiScript::PlayerTuijyuuMoveRandom);
        return;
    }
    // The scatter is added after her height was clamped: at the upper reach of 4 with size M the
    // target can be as high as 4.8.
    const float x = Base_Pos.x + rnd.Range(-Random_X, Random_X);
    const float ty = y + rnd.Range(-Random_Y, Random_Y);
    MoveTo({x, ty, Pos_z}, duration, delay, &TekiScript::PlayerTuijyuuMoveRandom);
}

void TekiScript::BaseMoveRandom() {
    if (!LegMayGo()) return;
    eng::Random& rnd = GetWorld().GetRandom();
    // Points are drawn about the base position, not the current one, so the enemy can't wander off
    // over many legs.
    const float x = Base_Pos.x + rnd.Range(-Random_X, Random_X);
    const float y = Base_Pos.y + rnd.Range(-Random_Y, Random_Y);
    const float duration = rnd.Range(Random_Speed_Min, Random_Speed_Max);
    const float delay = rnd.Range(Random_Wait_Min, Random_Wait_Max);
    MoveTo({x, y, Pos_z}, duration, delay, &TekiScript::BaseMoveRandom);
}

// Not a plain question: when it returns true, the enemy has already switched to following her.
// That pattern continues itself, so the earlier one does not come back.
bool TekiScript::CheckBossShutugenTimeOver() {
    const bool boss = TekiType == EN_TEKI_TYPE::BOSS;
    if (ShutugenTime < (boss ? kBossTimeLimit : kTimeLimit)) return false;
    if (!boss) eng::Log::Dev("Time Over");
    // From now on it follows her height, into the reach of her automatic strikes.
    PlayerTuijyuuMove();
    return true;
}

void TekiScript::MoveStop() {
    eng::TweenManager& tweens = GetWorld().Tweens();
    // Ends everything filed under this node, then the last leg by its own handle.
    tweens.KillAll(GetNode().Id());
    tweens.Kill(MoveTweener);
    DoMoveStopFlg = true;
}

// --- hits and damage ------------------------------------------------------------------------------

void TekiScript::AtariTama(double damage, int damage_keisuu, int ano, eng::Node* hit_go, float wait) {
    // Colliders are off during the entry flight; a strike that found the enemy before that counts for nothing.
    if (Teki_Status > EN_TEKI_STATUS::COUNTER_HIT || Teki_Status < EN_TEKI_STATUS::START_MOVE) return;
    // While the immunity from an earlier strike lasts, further strikes are dropped, not queued.
    if (RunState() > EN_GAME_STATUS::PAUSE || Hani_HitCt > 0) return;
    // Set at contact, before any wait, so a delayed strike already shuts out others while its
    // damage is pending.
    Hani_HitCt = kHitImmunity;
    ColliderOnOff(false);
    if (wait > 0) {
        StartRoutine(HitRoutine(damage, damage_keisuu, ano, hit_go, wait));
    } else {
        TakeDamage(damage, damage_keisuu, ano, hit_go);
    }
}

// Takes the striking node as a handle because it may vanish during the wait. TakeDamage then gets
// null and leaves out the hit effect, but the damage still counts.
eng::Routine TekiScript::HitRoutine(double damage, int damage_keisuu, int ano, eng::Handle<eng::Node> hit_go, float wait) {
    co_await eng::WaitSeconds(wait);
    TakeDamage(damage, damage_keisuu, ano, hit_go.Get());
}

void TekiScript::TakeDamage(double damage, int damage_keisuu, int ano, eng::Node* hit_go) {
    RunGameManagerScript* run = RunGameMSc.Get();
    // A negative ano asks for no effect, as CounterHit does; 0 picks HIT_PA and any other value
    // HIT2_PA.
    if (ano >= 0 && hit_go) {
        const EN_POOL_OBJ kind = ano != 0 ? EN_POOL_OBJ::HIT2_PA : EN_POOL_OBJ::HIT_PA;
        if (RunPools* pools = RunPools::Current())
            if (PoolScript* pool = pools->Pool(kind))
                if (eng::Node* fx = pool->GetInstance()) {
                    const eng::Vec3 at = hit_go->Position();
                    fx->SetPosition({at.x, at.y, 0});
                }
    }
    if (run) {
        // The factors multiply: a first hit with AtkPowerUpCt running gets FirstAtk times 1.5.
        damage *= FirstHitFlg ? run->PlayerData.FirstAtk : run->PlayerData.RenzokuAtk;
        if (const Jumper* player = run->CurrentPlayableCharacters(); player && player->AtkPowerUpCt > 0) damage *= kMikiriBoost;
    }
    FirstHitFlg = false;
    BigNum hp{Hp, HpKeisuu};
    BigNum dmg{damage, damage_keisuu};
    // Has to follow the factors above, because they change the number the pair was built from.
    Seikika(dmg);
    DamageKeisan(hp, dmg);
    Hp = hp.Num;
    HpKeisuu = hp.Keisuu;
    eng::Trace::Event("hit", "id", TekiId, "m", dmg.Num, "e", dmg.Keisuu, "hp_m", Hp, "hp_e", HpKeisuu);
    // The bar is not updated on a fatal hit, since DieFunc removes it.
    if (Hp <= 0) {
        Hp = 0;
        StartRoutine(DieFunc());
        return;
    }
    StartRoutine(DamageEnshutu());
    // The exponents may differ, so they are subtracted first. With 500 left as 5 and 2, out of
    // 2000 as 2 and 3, this is 5 × 10^-1 / 2 = 0.25.
    if (TekiHpSliderScript* bar = HpSliderSc.Get(); bar && HpBarFlg && MaxHp > 0)
        bar->SetHpSlider(static_cast<float>(Hp * std::pow(10.0, HpKeisuu - MaxHpKeisuu) / MaxHp));
}

void TekiScript::CounterHit(double damage, int damage_keisuu) {
    ColliderOnOff(false);
    // COUNTER_HIT is the last status AtariTama accepts, so setting it first does not block the
    // hit. It also halts the attack countdown, which needs BATTLE.
    SetStatus(EN_TEKI_STATUS::COUNTER_HIT);
    // A damage of 10 goes in as 50, before the factors of TakeDamage, and without a wait or a hit
    // effect.
    AtariTama(damage * kCounterFactor, damage_keisuu, -1, nullptr, 0);
}

void TekiScript::AtkStart() {
    if (Teki_Status == EN_TEKI_STATUS::BATTLE) TamaCreate();
    // Cleared even when nothing was fired; otherwise Update would not start another attack.
    AtkFlg = false;
}

// Degrees from p1 towards p2, counted counterclockwise from the right, between -180 and 180:
// straight up is 90.
float TekiScript::GetAim(const eng::Vec2& p1, const eng::Vec2& p2) {
    return std::atan2(p2.y - p1.y, p2.x - p1.x) * 57.29578f;
}

eng::Routine TekiScript::DamageEnshutu() {
    co_await eng::WaitSeconds(kFlashDelay);
    // Looked up after the wait, since the body may be gone by then.
    if (BaseTekiScript* body = BaseTekiSc.Get()) body->DamageRed();
}

// --- death ----------------------------------------------------------------------------------------

eng::Routine TekiScript::DieFunc() {
    AtkFlg = false;
    ColliderOnOff(false);
    // Being above COUNTER_HIT, this status turns away further strikes and stops the bar from being
    // placed.
    SetStatus(EN_TEKI_STATUS::DIE);
    MoveStop();
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlaySE(TekiType == EN_TEKI_TYPE::ZAKO ? EN_SE_SYSTEM::SE_DIE : EN_SE_SYSTEM::SE_BOM, false);
    if (HpBarFlg) {
        if (TekiHpSliderScript* bar = HpSliderSc.Get()) GetWorld().Destroy(bar->GetNode());
        // Enemies with a bar therefore give their points one frame later than those without.
        co_await eng::NextFrame();
        HpSliderSc.Reset();
    }
    if (RunGameManagerScript* run = RunGameMSc.Get()) {
        // A negative Exp counts as 0; cast to unsigned it would become an enormous reward.
        run->AddPoints(static_cast<uint64_t>(std::max<int64_t>(Exp, 0)));
        run->CountKill();
    }

    const bool big = TekiType == EN_TEKI_TYPE::TYUUBOSS || TekiType == EN_TEKI_TYPE::BOSS;
    // Drops an effect from an earlier death, so the last step can't switch off a node that by now
    // serves another enemy.
    DieEnshutuObj.Reset();
    if (RunPools* pools = RunPools::Current())
        if (PoolScript* pool = pools->Pool(big ? EN_POOL_OBJ::BOSS_DIE : EN_POOL_OBJ::TEKI_DIE))
            if (eng::Node* fx = pool->GetInstance()) {
                fx->SetPosition(GetNode().Position());
                fx->SetParent(&GetNode(), true);  // it travels with the corpse
                DieEnshutuObj = fx;
            }
    if (BaseTekiScript* body = BaseTekiSc.Get()) body->DieAnime();
    co_await eng::WaitSeconds(kDieSeconds);

    SetStatus(EN_TEKI_STATUS::DIE_MOVE);
    // InitTeki switched this component off; here it carries the corpse, and the effect attached to
    // it, to the left and down.
    if (MovingObject* moving = GetComponent<MovingObject>()) {
        moving->Direction = kCorpseDrift;
        moving->SetEnabled(true);
    }
    co_await eng::WaitSeconds(kDieMoveSeconds);

    SetStatus(EN_TEKI_STATUS::DESTROY);
    co_await eng::WaitSeconds(kDestroySeconds);

    // The effect came from a pool, so it is switched off rather than destroyed. This must precede
    // the next line, which ends the routine.
    if (eng::Node* fx = DieEnshutuObj.Get()) fx->SetActive(false);
    GetNode().SetActive(false);  // stops this routine too: the last step
}

}  // namespace kz
