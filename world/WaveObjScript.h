#pragma once
// One half of a stage: a run-up during which small flying enemies keep coming, then the wave's big
// enemies. The wave takes its balance values from the wave table, moves the area gauge to the
// fight once the run-up is over, and tells the stage controller when its big enemies are beaten
// (checked every 0.1 s from the moment it is switched on, so a wave without big enemies is beaten
// 0.1 s after it starts). While the run is on it also launches groups of small flying enemies
// (stage enemies) from its stage controller's pools, placed by their appearance patterns.
#include <array>
#include <vector>

#include "data/Entity_WaveData.h"
#include "enemies/StageTekiDataSt.h"
#include "engine/core/Math.h"
#include "world/StageControllerScript.h"
#include "engine/core/Component.h"
#include "engine/time/Routine.h"

namespace eng {
class Node;
}

namespace kz {

class PlayerDataManagerScript;
class StageControllerScript;
class TekiScript;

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
    StageDataClass NowStageDataC;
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
    /// The leftmost living big enemy left of x = 10: its position, or false when there is none.
    bool ReqTekiPos(float& fx, float& fy) const;

    // --- the stage-enemy groups
    /// Launches a group: a random kind of this wave's stage with a random pattern of that kind.
    void CreateStageTeki();
    /// The pause before the next group, shortened the longer a boss fight lasts.
    void SetTekiShutuTime(float keisuu);
    /// One burst `ct` of a group; ty at or above −99 is the group's one height.
    void CreateStagePos(const STekiShutuSt& s, const StageTekiDataSt& k, float ty, int ct);
    /// A random height for enemy i of a burst of n.
    float GetYPos(int n, int i);

    void Awake() override;
    void Update() override;

private:
    eng::Routine TekiRoutine(float wait_ct, int stageno);
    /// A group's bursts: pattern row and kind row of the stage controller's tables, side 0 the
    /// upper half and 1 the lower (HOL_2).
    eng::Routine GroupRoutine(int pattern_row, int kind_row, int side);
    bool Challenge() const;
    void ReportBeaten();
    void CheckTeki();
};

}  // namespace kz
