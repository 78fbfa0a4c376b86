#pragma once
// One half of a stage: a run-up during which small flying enemies keep coming, then the wave's big
// enemies. The wave takes its balance values from the wave table, moves the area gauge to the
// fight once the run-up is over, and tells the stage controller when its big enemies are beaten
// (checked every 0.1 s from the moment it is switched on, so a wave without big enemies is beaten
// 0.1 s after it starts).
// STAND-IN(fight): the stage-enemy launches.
#include <array>
#include <vector>

#include "data/Entity_WaveData.h"
#include "engine/core/Component.h"
#include "engine/time/Routine.h"

namespace eng {
class Node;
}

namespace kz {

class PlayerDataManagerScript;
class StageControllerScript;
class TekiScript;
struct StageDataClass;

class WaveObjScript : public eng::Component {
public:
    int StageNo = 0;
    int LocalStageCt = 0;
    int LocalWaveCt = 0;
    std::vector<eng::Handle<eng::Node>> TekiObj;
    std::vector<eng::Handle<TekiScript>> TekiSc;
    int TekiCt = 0;
    float MsTimeCt = 0;
    eng::Handle<StageControllerScript> StageCtlSc;
    bool ZenmetuFlg = false;
    bool StageClearFlg = false;
    Entity_WaveData::Param ExWaveData;
    eng::Handle<PlayerDataManagerScript> PDataMSc;
    float STekiCt = 0;
    float WaveRunTime = 0;
    std::array<float, 5> StageTekiHpWari{};
    std::array<float, 5> StageTekiExpWari{};

    template <class V>
    void Fields(V& v) {
        v("StageNo", StageNo);
        v("LocalStageCt", LocalStageCt);
        v("LocalWaveCt", LocalWaveCt);
        v("TekiObj", TekiObj);
    }

    void WaveTekiInit(int stageno, float wait_ct);
    void WaveOnOff(bool on);
    bool ReqTekiPos(float& fx, float& fy) const;

    void Awake() override;
    void Update() override;

private:
    eng::Routine TekiRoutine(float wait_ct, int stageno);
    void ReportBeaten();
    void CheckTeki();
};

}  // namespace kz
