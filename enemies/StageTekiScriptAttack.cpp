// The stage enemy's shot: the same shapes as the big enemies' patterns of the same name, from its
// own attack point, with its kind's bullet pool and speed. A small enemy fires one volley per
// shot, unscaled, and its bullets have no enemy to wait on.
#include "enemies/StageTekiScript.h"
#include "enemies/TekiAtkShot.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "run/RunGameManagerScript.h"
#include "world/PoolScript.h"
#include "world/StageControllerScript.h"

namespace kz {
namespace {

// The stage enemies' shots by the big enemies' pattern of the same shape.
EN_TEKI_ATK_PATARN PatternOf(EN_STEKI_ATK_PATARN kind) {
    using S = EN_STEKI_ATK_PATARN;
    using T = EN_TEKI_ATK_PATARN;
    switch (kind) {
        case S::ATK_LINE: return T::ATK_LINE;
        case S::ATK_PLAYER: return T::ATK_PLAYER;
        case S::ATK_PLAYER_3WAY: return T::ATK_PLAYER_3WAY;
        case S::ATK_LINE_3WAY: return T::ATK_LINE_3WAY;
        case S::ATK_3BALL: return T::ATK_3BALL;
        case S::ATK_BLOCK_OTOSI: return T::ATK_BLOCK_OTOSI;
        case S::ATK_RANDOM_TAMA: return T::ATK_RANDOM_TAMA;
        case S::ATK_GIZAGIZA_TAMA: return T::ATK_GIZAGIZA_TAMA;
        case S::NOT_ATK: break;
    }
    return T::NOT_ATK;
}

}  // namespace

void StageTekiScript::AtkStart() {
    if (Teki_Status != EN_TEKI_STATUS::BATTLE) return;
    const EN_TEKI_ATK_PATARN pattern = PatternOf(STekiDataSt.STekiAtkPatarn);
    const TekiAtkRow& row = TekiAtkRowOf(pattern);
    if (row.family == TekiAtkFamily::None) return;
    const RunGameManagerScript* run = RunGameMSc ? RunGameMSc.Get() : RunGameManagerScript::Instance();
    const StageControllerScript* stage = run ? run->StageCtlSc.Get() : nullptr;
    const auto poolNo = static_cast<size_t>(2 * STekiDataSt.No + 1);
    PoolScript* pool = stage && STekiDataSt.No >= 0 && poolNo < stage->StageTekiPoolObj.size()
                           ? stage->StageTekiPoolObj[poolNo].Get()
                           : nullptr;
    const eng::Node* point = AtkPos.Get();
    if (!pool || !point) return;  // a kind without bullets fires nothing

    TekiAtkShot shot;
    shot.pool = pool;
    shot.at = point->Position();
    shot.player = TekiAtkPlayerPosition();
    shot.speed = STekiDataSt.fnum1;
    // Its aimed fan leaves from the attack point's own depth; its balls keep the pool's turn.
    if (pattern == EN_TEKI_ATK_PATARN::ATK_PLAYER_3WAY) shot.depth = shot.at.z;
    shot.columnKeepsTurn = true;
    const bool stageLine = pattern == EN_TEKI_ATK_PATARN::ATK_LINE || pattern == EN_TEKI_ATK_PATARN::ATK_PLAYER;
    shot.exhausted = stageLine ? kStageTekiTamaExhausted : kTekiTamaExhausted;
    shot.pattern = pattern;
    TekiAtkFire(row, shot, GetWorld().GetRandom());
}

}  // namespace kz
