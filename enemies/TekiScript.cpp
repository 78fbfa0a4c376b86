#include "enemies/TekiScript.h"

#include <cmath>

#include "common/BigNum.h"
#include "common/RunStatus.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "run/RunGameManagerScript.h"

namespace kz {

void TekiScript::Awake() {}
void TekiScript::Start() {}
void TekiScript::Update() {}
void TekiScript::LateUpdate() {}
void TekiScript::OnDestroy() {}

void TekiScript::InitBaseTeki(const eng::TemplateRef& /*pre_go*/) {}

void TekiScript::InitTeki(int index, double hp, int hp_keisuu, int64_t exp) {
    TekiNo = index;
    MaxHp = hp;
    MaxHpKeisuu = hp_keisuu;
    Seikika(MaxHp, MaxHpKeisuu);
    Hp = MaxHp;
    HpKeisuu = MaxHpKeisuu;
    Exp = exp;
    Teki_Status = EN_TEKI_STATUS::BATTLE;
    StartRoutine(StandInFight());
}

void TekiScript::AtariTama(double /*damage*/, int /*damage_keisuu*/, int /*ano*/, eng::Node* /*hit_go*/, float /*wait*/) {}
void TekiScript::CounterHit(double /*damage*/, int /*damage_keisuu*/) {}
void TekiScript::AtkStart() {}

float TekiScript::GetAim(const eng::Vec2& p1, const eng::Vec2& p2) {
    return std::atan2(p2.y - p1.y, p2.x - p1.x) * 57.29578f;
}

eng::Routine TekiScript::StandInFight() {
    float fought = 0;
    while (fought < FightSeconds) {
        co_await eng::NextFrame();
        if (!RunStatus::HasRun() || RunStatus::Over()) co_return;
        if (RunStatus::Is(EN_GAME_STATUS::RUN)) fought += GetWorld().GetTime().DeltaTime();
    }
    Teki_Status = EN_TEKI_STATUS::DIE;
    if (RunGameManagerScript* run = RunGameManagerScript::Instance(); run && Exp > 0)
        run->AddPoints(static_cast<uint64_t>(Exp));
    co_await eng::NextFrame();
    Teki_Status = EN_TEKI_STATUS::DESTROY;
}

}  // namespace kz
