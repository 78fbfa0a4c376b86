#pragma once
// A big enemy of a wave (an ordinary one, a mid-boss or the boss).
// STAND-IN(fight): this one holds what the wave reads — type, status, hit-point and reward shares — and is beaten
// after FightSeconds of running once the wave has given it its hit points, paying its reward, so
// that a wave lasts as long as a fight would.
#include <cstdint>

#include "common/EN_TEKI_STATUS.h"
#include "common/EN_TEKI_TYPE.h"
#include "engine/core/Component.h"
#include "engine/time/Routine.h"

namespace kz {

class TekiScript : public eng::Component {
public:
    EN_TEKI_TYPE TekiType = EN_TEKI_TYPE::ZAKO;
    EN_TEKI_STATUS Teki_Status = EN_TEKI_STATUS::INIT;
    float WaveHpWariai = 1;
    float WaveExpWariai = 1;
    float FightSeconds = 6;  // STAND-IN(fight): seconds of running until it is beaten
    int TekiNo = 0;
    double TekiHp = 0;
    int TekiHpKeisuu = 0;
    int64_t TekiExp = 0;

    template <class V>
    void Fields(V& v) {
        v("TekiType", TekiType);
        v("WaveHpWariai", WaveHpWariai);
        v("WaveExpWariai", WaveExpWariai);
        v("FightSeconds", FightSeconds);
    }

    void InitTeki(int index, double hp, int hp_keisuu, int64_t exp);

private:
    eng::Routine StandInFight();
};

}  // namespace kz
