#include "world/WaveObjScript.h"

#include "common/EN_GAME_STATUS.h"
#include "data/PlayerDataManagerScript.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "enemies/TekiScript.h"
#include <algorithm>
#include "common/RunStatus.h"
#include "run/RunGameManagerScript.h"
#include "world/StageControllerScript.h"

namespace kz {

void WaveObjScript::Awake() {
    StageTekiHpWari = {0.01f, 0.02f, 0.03f, 0.04f, 0.06f};
    StageTekiExpWari = {0.004f, 0.006f, 0.008f, 0.01f, 0.012f};
    MsTimeCt = 0;
    TekiCt = static_cast<int>(TekiObj.size());
    TekiSc.clear();
    for (const auto& t : TekiObj) TekiSc.emplace_back(t ? t->GetComponent<TekiScript>() : nullptr);
    if (eng::Node* parent = GetNode().Parent()) StageCtlSc = parent->GetComponent<StageControllerScript>();
    ZenmetuFlg = false;
    StageClearFlg = false;
    PDataMSc = PlayerDataManagerScript::Instance();

    const RunGameManagerScript* run = RunGameManagerScript::Instance();
    const bool challenge = run && run->ChallengeNo != -1;
    if (!challenge) {
        const auto* table = PDataMSc ? PDataMSc->ExWaveData.get() : nullptr;
        const int row = (run ? run->ReqStageNoToStartWaveNo(StageNo) : 2 * StageNo) + LocalWaveCt;
        if (table && row >= 0 && row < static_cast<int>(table->param.size())) ExWaveData = table->param[static_cast<size_t>(row)];
    } else {
        static constexpr double kChallengeHp[6] = {4.5, 5, 5.5, 6, 7, 8};
        const int i = std::clamp(LocalStageCt * 2 + LocalWaveCt, 0, 5);
        ExWaveData = {};
        ExWaveData.StageLuck = 10;
        ExWaveData.TekiHpKeisuu = 4;
        ExWaveData.TekiHp = kChallengeHp[i];
    }
    STekiCt = 0.01f;
    WaveRunTime = 0;
}

void WaveObjScript::WaveOnOff(bool on) {
    GetNode().SetLocalPosition(on ? eng::Vec3{0, 0, 0} : eng::Vec3{30, 0, 0});
    GetNode().SetActive(on);
}

void WaveObjScript::WaveTekiInit(int stageno, float wait_ct) {
    MsTimeCt = 0;
    ZenmetuFlg = false;
    StageClearFlg = false;
    WaveOnOff(true);
    StartRoutine(TekiRoutine(wait_ct, stageno));
}

eng::Routine WaveObjScript::TekiRoutine(float wait_ct, int stageno) {
    co_await eng::WaitSeconds(wait_ct);
    if (StageControllerScript* ctl = StageCtlSc.Get()) ctl->SetAreaGageKind(stageno, LocalWaveCt, true);
    while (!RunGameManagerScript::Instance() || !RunStatus::Is(EN_GAME_STATUS::RUN)) co_await eng::NextFrame();
    RunGameManagerScript::Instance()->WarrningStart();
    TekiCt = static_cast<int>(TekiObj.size());

    // Waves already beaten come back weaker.
    const RunGameManagerScript* run = RunGameManagerScript::Instance();
    const bool challenge = run->ChallengeNo != -1;
    double m = 1;
    if (!challenge && PDataMSc) {
        const GameDataClass& data = PDataMSc->GameData;
        const int w = StageNo * 2 + LocalWaveCt;
        int waveClear = 0;
        if (data.StageWaveClearNo && data.StageClearNo >= 0 && data.StageClearNo < static_cast<int>(data.StageWaveClearNo->size()))
            waveClear = (*data.StageWaveClearNo)[static_cast<size_t>(data.StageClearNo)];
        const int p = data.StageClearNo * 2 + waveClear;
        if (w < p) {
            static constexpr double kWeaker[5] = {0.75, 0.65, 0.6, 0.55, 0.5};
            m = kWeaker[std::min(p - w, 5) - 1];
        }
    }
    const bool areaLastWave = LocalStageCt == 2 && LocalWaveCt == 1;
    for (size_t i = 0; i < TekiSc.size(); ++i) {
        TekiScript* teki = TekiSc[i].Get();
        if (!teki) continue;
        double hp = ExWaveData.TekiHp * teki->WaveHpWariai;
        if (areaLastWave) hp *= 1.3;
        else if (teki->TekiType == EN_TEKI_TYPE::BOSS) hp *= 1.2;
        const int64_t exp = challenge ? 0 : static_cast<int64_t>(static_cast<double>(ExWaveData.TekiExp) * teki->WaveExpWariai);
        teki->InitTeki(static_cast<int>(i), m * hp, ExWaveData.TekiHpKeisuu, exp);
    }
}

void WaveObjScript::Update() {
    if (!RunGameManagerScript::Instance() || ZenmetuFlg || !RunStatus::Running()) return;
    const float dt = GetWorld().GetTime().DeltaTime();
    if (RunStatus::Is(EN_GAME_STATUS::RUN)) {
        WaveRunTime += dt;
        // STAND-IN(fight): the stage-enemy groups are launched here.
    }
    MsTimeCt += dt;
    if (MsTimeCt >= 0.1f) {
        CheckTeki();
        MsTimeCt -= 0.1f;
    }
}

void WaveObjScript::CheckTeki() {
    bool allDestroyed = true;
    bool allDying = true;
    for (const auto& h : TekiSc) {
        const TekiScript* teki = h.Get();
        if (!teki) continue;  // destroyed with its node: gone
        if (teki->Teki_Status <= EN_TEKI_STATUS::COUNTER_HIT) {
            allDying = false;  // still alive: stop here
            break;
        }
        if (teki->Teki_Status != EN_TEKI_STATUS::DESTROY) allDestroyed = false;
    }
    if (!allDying) allDestroyed = false;
    if (allDying && !StageClearFlg) {
        StageClearFlg = true;
        if (RunGameManagerScript* run = RunGameManagerScript::Instance()) run->SetStatus(EN_GAME_STATUS::RUN_END);
        if (StageControllerScript* ctl = StageCtlSc.Get(); ctl && !ctl->CheckLastWave()) ReportBeaten();
    }
    if (allDestroyed) ReportBeaten();
}

void WaveObjScript::ReportBeaten() {
    if (ZenmetuFlg) return;
    ZenmetuFlg = true;
    if (StageControllerScript* ctl = StageCtlSc.Get()) ctl->NowWaveTekiZenmetu();
}

bool WaveObjScript::ReqTekiPos(float& /*fx*/, float& /*fy*/) const { return false; }

}  // namespace kz
