#pragma once
// One slot of a body's attack table: the pattern it fires, the bullet template and its pool, the
// speed, the series and the rapid fire.
#include "enemies/TekiEnums.h"
#include "engine/core/Template.h"

namespace kz {

struct ST_ATK_DATA {
    EN_TEKI_ATK_PATARN AtkKind = EN_TEKI_ATK_PATARN::NOT_ATK;
    eng::TemplateRef AtkObj;   // bullet (or object) template; the slot's pool is made from it
    int PoolNum = 0;           // PoolNum + 1 made in advance, at most PoolNum + 10
    float Speed = 0;           // × the enemy's TamaSpeedBai
    int RenzokuAtkCt = 0;      // series: fired RenzokuAtkCt + 1 times in a row
    float fnum1 = 0;           // not read
    int RenshaCt = 0;          // rapid fire: volleys per attack (1 when ≤ 1)
    float RenshaWait = 0;      // seconds between volleys (0.3 when ≤ 0)

    template <class V>
    void Fields(V& v) {
        v("AtkKind", AtkKind);
        v("AtkObj", AtkObj);
        v("PoolNum", PoolNum);
        v("Speed", Speed);
        v("RenzokuAtkCt", RenzokuAtkCt);
        v("fnum1", fnum1);
        v("RenshaCt", RenshaCt);
        v("RenshaWait", RenshaWait);
    }
};

}  // namespace kz
