#pragma once
// The stage controller's two tables of small flying enemies: the kinds (StageTekiDataSt) and the
// appearance patterns of their groups (STekiShutuSt).
#include <vector>

#include "enemies/StageTekiEnums.h"
#include "engine/core/Template.h"

namespace kz {

struct StageTekiDataSt {
    int No = 0;  // its own row; its pools are StageTekiPoolObj[2 No] (enemies) and [2 No + 1] (bullets)
    EN_STAGETEKI_KIND STekiKind = EN_STAGETEKI_KIND::SS;
    eng::TemplateRef TekiObj;
    int PoolNum = 0;
    EN_STEKI_ATK_PATARN STekiAtkPatarn = EN_STEKI_ATK_PATARN::NOT_ATK;
    float fnum1 = 0;             // bullet speed
    eng::TemplateRef AtkObj;     // bullet template, or none
    int AtkPoolNum = 0;
    std::vector<EN_STEKI_SHUTU_KIND> ShutuKind;
    EN_STAGE_TEKI_MOVE MoveKind = EN_STAGE_TEKI_MOVE::NON;
    float MovePara = 0;          // flight speed of MOVE_PLAYER_VEC
    float RandomSpeed = 0;       // spread of the random speed factor
    float MoveXNum = 0;          // extra leftward scroll speed (negative also slows MOVE_Y's drift)
    float NextTekiWaitBai = 1;   // multiplier of the pause before the next group
    int AtkNum = 0;              // shots, 0 … 4
    EN_STAGETEKI_ATK_RANGE AtkRange = EN_STAGETEKI_ATK_RANGE::NOARMAL;
    float SizeBai = 1;

    template <class V>
    void Fields(V& v) {
        v("No", No);
        v("STekiKind", STekiKind);
        v("TekiObj", TekiObj);
        v("PoolNum", PoolNum);
        v("STekiAtkPatarn", STekiAtkPatarn);
        v("fnum1", fnum1);
        v("AtkObj", AtkObj);
        v("AtkPoolNum", AtkPoolNum);
        v("ShutuKind", ShutuKind);
        v("MoveKind", MoveKind);
        v("MovePara", MovePara);
        v("RandomSpeed", RandomSpeed);
        v("MoveXNum", MoveXNum);
        v("NextTekiWaitBai", NextTekiWaitBai);
        v("AtkNum", AtkNum);
        v("AtkRange", AtkRange);
        v("SizeBai", SizeBai);
    }
};

struct STekiShutuSt {
    EN_STEKI_SHUTU_PATARN StageTekiShutugenP = EN_STEKI_SHUTU_PATARN::RANDOM_POS;
    int RenzokuCt = 1;       // bursts
    float RenzokuTime = 0;   // seconds between bursts
    int STekiNum = 1;        // enemies per burst where the pattern does not fix it
    float fPara1 = 0;        // the height of KOTEI_POS

    template <class V>
    void Fields(V& v) {
        v("StageTekiShutugenP", StageTekiShutugenP);
        v("RenzokuCt", RenzokuCt);
        v("RenzokuTime", RenzokuTime);
        v("STekiNum", STekiNum);
        v("fPara1", fPara1);
    }
};

}  // namespace kz
