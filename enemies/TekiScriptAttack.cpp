// The attack side of a big enemy: which slot of its body's attack table it fires next, how long
// it waits between attacks, series and rapid fire. The shapes of the volleys are TekiAtkShot's.
#include <algorithm>

#include "enemies/BaseTekiScript.h"
#include "enemies/TekiAtkShot.h"
#include "enemies/TekiScript.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "run/RunGameManagerScript.h"
#include "world/PoolScript.h"

namespace kz {
namespace {

constexpr const char* kSlotBeyondTable = "攻撃パターンが攻撃の数を超えてるよ";
constexpr float kDefaultRenshaWait = 0.3f;
constexpr float kAtkKankakuFloor = 0.2f;
// Attacks come at the interval ± 20 %, so a row of enemies does not fire in step.
constexpr float kKankakuLow = 0.8f, kKankakuHigh = 1.2f;

// The longer an enemy fights, the faster it attacks. In normal play the boss keeps its rhythm
// for 20 s and then loses 2 % of it a second; mid-bosses 2.5 % and the others 3 % from 15 s.
// A challenge starts faster at its higher levels and speeds up far more slowly.
float TimePressure(EN_TEKI_TYPE type, float t, const RunGameManagerScript* run) {
    if (!run || run->ChallengeNo == -1) {
        if (type == EN_TEKI_TYPE::BOSS) return t < 20 ? 1 : ((t - 20) * -2 + 100) / 100;
        if (type == EN_TEKI_TYPE::TYUUBOSS) return t < 15 ? 1 : ((t - 15) * -2.5f + 100) / 100;
        return t < 15 ? 1 : ((t - 15) * -3 + 100) / 100;
    }
    constexpr float g[] = {1.0f, 0.8f, 0.8f};
    constexpr float s[] = {0.6666f, 0.3333f, 0.3333f};
    const auto lv = static_cast<size_t>(std::clamp(run->ChallengeLv, 0, 2));
    return t < 15 ? g[lv] : (g[lv] * 100 - (t - 15) * s[lv]) / 100;
}

}  // namespace

int TekiScript::ReqKougekiNo() {
    if (RenzokuAtkCt != 0) return RenzokuAtkNo;
    const BaseTekiScript* body = BaseTekiSc.Get();
    const int slots = body ? static_cast<int>(body->AtkData.size()) : 0;
    if (slots == 1) return 0;
    if (AtkPatarn.empty()) return 0;
    const int drawn = GetWorld().GetRandom().Range(0, static_cast<int>(AtkPatarn.size()));
    const int slot = static_cast<int>(AtkPatarn[static_cast<size_t>(drawn)]);
    if (slot < 0 || slot >= slots) {
        eng::Log::Dev(kSlotBeyondTable);
        return 0;
    }
    return slot;
}

float TekiScript::GetAtkKankaku() {
    if (RenzokuAtkCt > 1) return 0;  // the series goes on at once
    const RunGameManagerScript* run = RunGameMSc ? RunGameMSc.Get() : RunGameManagerScript::Instance();
    const float v = std::max(AtkKankaku * TimePressure(TekiType, ShutugenTime, run), kAtkKankakuFloor);
    return GetWorld().GetRandom().Range(kKankakuLow * v, kKankakuHigh * v);
}

void TekiScript::TamaCreate() {
    const int slot = ReqKougekiNo();
    const BaseTekiScript* body = BaseTekiSc.Get();
    if (!body || slot < 0 || slot >= static_cast<int>(body->AtkData.size())) return;
    const ST_ATK_DATA& atk = body->AtkData[static_cast<size_t>(slot)];
    // A series slot fires RenzokuAtkCt + 1 times in a row: each attack but the last clears the
    // attack timer, so the next one starts as soon as its animation allows.
    if (atk.RenzokuAtkCt > 0) {
        if (RenzokuAtkCt == 0) {
            RenzokuAtkCt = atk.RenzokuAtkCt;
            RenzokuAtkNo = slot;
            AtkCt = 0;
        } else if (RenzokuAtkCt-- >= 2) {
            AtkCt = 0;
        }
    }
    const TekiAtkRow& row = TekiAtkRowOf(atk.AtkKind);
    if (row.family == TekiAtkFamily::None) return;
    if (row.rapid && atk.RenshaCt > 1) {
        StartRoutine(CreateTekiAtk(slot, atk.RenshaCt, atk.RenshaWait, &TekiScript::FireSlot));
        return;
    }
    FireSlot(slot);
}

eng::Routine TekiScript::CreateTekiAtk(int atkno, int ct, float wait_ct, AtkFunc func) {
    (this->*func)(atkno);
    const float wait = wait_ct <= 0 ? kDefaultRenshaWait : wait_ct;
    for (int i = 1; i < ct; ++i) {
        co_await eng::WaitSeconds(wait);
        if (Teki_Status > EN_TEKI_STATUS::COUNTER_HIT) co_return;  // dying or gone: no more volleys
        (this->*func)(atkno);
    }
}

// One volley of the slot, from where the attack point and she are now.
void TekiScript::FireSlot(int atkno) {
    TekiAtkShot shot;
    if (!MakeShot(atkno, shot)) return;
    const TekiAtkRow& row = TekiAtkRowOf(shot.pattern);
    eng::Random& random = GetWorld().GetRandom();
    if (!TekiAtkHasSteps(row.family)) {
        TekiAtkFire(row, shot, random);
        return;
    }
    const TekiAtkSteps steps = TekiAtkPlanSteps(row, random);
    if (steps.gap > 0) {
        StartRoutine(TamaSteps(atkno, steps));
        return;
    }
    for (int i = 0; i < steps.count; ++i) TekiAtkFireStep(steps.family, steps.codes[static_cast<size_t>(i)], shot);
}

// Rows and drops fire all their shots even if the enemy dies meanwhile.
eng::Routine TekiScript::TamaSteps(int atkno, TekiAtkSteps steps) {
    for (int i = 0; i < steps.count; ++i) {
        if (i > 0) co_await eng::WaitSeconds(steps.gap);
        TekiAtkShot shot;
        if (MakeShot(atkno, shot)) TekiAtkFireStep(steps.family, steps.codes[static_cast<size_t>(i)], shot);
    }
}

bool TekiScript::MakeShot(int atkno, TekiAtkShot& shot) {
    BaseTekiScript* body = BaseTekiSc.Get();
    if (!body || atkno < 0 || atkno >= static_cast<int>(body->AtkData.size())) return false;
    const auto i = static_cast<size_t>(atkno);
    const ST_ATK_DATA& atk = body->AtkData[i];
    PoolScript* pool = i < body->TekiTamaPoolObj.size() ? body->TekiTamaPoolObj[i].Get() : nullptr;
    const eng::Node* point = body->AtkPointTransform.Get();
    if (!pool || !point) {
        eng::Log::Dev("enemy '", GetNode().Name(), "' slot ", atkno, pool ? " has no attack point" : " has no bullet pool");
        return false;
    }
    shot.pool = pool;
    shot.teki = &GetNode();
    shot.at = point->Position();
    shot.player = TekiAtkPlayerPosition();
    shot.speed = atk.Speed * TamaSpeedBai;
    shot.scale = AtkTamaBai;
    shot.exhausted = atk.AtkKind == EN_TEKI_ATK_PATARN::ATK_LINE ? kStageTekiTamaExhausted : kTekiTamaExhausted;
    shot.pattern = atk.AtkKind;
    return true;
}

}  // namespace kz
