#include "enemies/TekiScript.h"

#include "common/BigNum.h"
#include "common/RunStatus.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "run/RunGameManagerScript.h"

namespace kz {

void TekiScript::InitTeki(int index, double hp, int hp_keisuu, int64_t exp) {
    TekiNo = index;
    TekiHp = hp;
    TekiHpKeisuu = hp_keisuu;
    Seikika(TekiHp, TekiHpKeisuu);
    TekiExp = exp;
    Teki_Status = EN_TEKI_STATUS::BATTLE;
    StartRoutine(StandInFight());
}

eng::Routine TekiScript::StandInFight() {
    float fought = 0;
    while (fought < FightSeconds) {
        co_await eng::NextFrame();
        if (!RunStatus::HasRun() || RunStatus::Over()) co_return;
        if (RunStatus::Is(EN_GAME_STATUS::RUN)) fought += GetWorld().GetTime().DeltaTime();
    }
    Teki_Status = EN_TEKI_STATUS::DIE;
    if (RunGameManagerScript* run = RunGameManagerScript::Instance(); run && TekiExp > 0)
        run->AddPoints(static_cast<uint64_t>(TekiExp));
    co_await eng::NextFrame();
    Teki_Status = EN_TEKI_STATUS::DESTROY;
}

}  // namespace kz
