// The hit points a wave gives its big enemies when their fight begins: the row's health times the
// enemy's share, × 1.3 in the area's last wave or else × 1.2 for a boss, and weaker when the wave
// was beaten before (0.75, 0.65, 0.6, 0.55 for one to four waves behind the saved progress, 0.5
// from five on). Values written down from the rules, not computed by the code under test.
#include <gtest/gtest.h>

#include <cmath>

#include "data/PlayerDataManagerScript.h"
#include "enemies/TekiScript.h"
#include "tests/enemies/StageTekiKit.h"

namespace {

using kz::EN_TEKI_TYPE;

class WaveBigEnemies : public test::StageTekiWorld {};

TEST_F(WaveBigEnemies, GetTheirShareWithTheBossAndLastWaveFactorsAndComeBackWeaker) {
    struct Case {
        const char* name;
        int stageNo, localStage, localWave;  // this wave
        int stageClearNo, waveClearOfThatStage;  // the saved progress
        EN_TEKI_TYPE type;
        double expected;  // 100 × share 0.5 × factors
    };
    const Case cases[] = {
        {"first time, mid-boss", 0, 0, 0, 0, 0, EN_TEKI_TYPE::TYUUBOSS, 50},
        {"first time, boss", 0, 0, 1, 0, 0, EN_TEKI_TYPE::BOSS, 60},
        {"area's last wave, not a boss", 2, 2, 1, 2, 0, EN_TEKI_TYPE::ZAKO, 65},
        {"area's last wave, boss (1.3 only)", 2, 2, 1, 2, 0, EN_TEKI_TYPE::BOSS, 65},
        {"one wave behind", 0, 0, 0, 0, 1, EN_TEKI_TYPE::TYUUBOSS, 37.5},
        {"two behind", 0, 0, 0, 1, 0, EN_TEKI_TYPE::TYUUBOSS, 32.5},
        {"three behind", 0, 0, 0, 1, 1, EN_TEKI_TYPE::TYUUBOSS, 30},
        {"four behind", 0, 0, 0, 2, 0, EN_TEKI_TYPE::TYUUBOSS, 27.5},
        {"five behind", 0, 0, 0, 2, 1, EN_TEKI_TYPE::TYUUBOSS, 25},
        {"far behind, boss", 0, 0, 1, 9, 0, EN_TEKI_TYPE::BOSS, 30},
    };
    kz::WaveObjScript& w = Area({}, {});
    kz::TekiScript& teki = *w.TekiSc[0].Get();
    teki.WaveHpWariai = 0.5f;
    kz::PlayerDataManagerScript& pdata = *kz::PlayerDataManagerScript::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.StageNo = c.stageNo;
        w.LocalStageCt = c.localStage;
        w.LocalWaveCt = c.localWave;
        w.ExWaveData.TekiHp = 100;
        w.ExWaveData.TekiHpKeisuu = 0;
        pdata.GameData.StageClearNo = c.stageClearNo;
        (*pdata.GameData.StageWaveClearNo)[static_cast<size_t>(c.stageClearNo)] = c.waveClearOfThatStage;
        teki.TekiType = c.type;
        teki.MaxHp = 0;
        w.WaveTekiInit(c.localStage, 0);
        Frames(3);
        EXPECT_NEAR(teki.MaxHp * std::pow(10.0, teki.MaxHpKeisuu), c.expected, 1e-9);
        w.WaveOnOff(true);
    }
}

}  // namespace
