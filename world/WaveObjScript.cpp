/*
 * Drives one wave: a run-up with groups of small enemies, then the big enemies, then the report
 * that they are beaten. WaveTekiInit switches the wave on and starts TekiRoutine, which gives the
 * big enemies their strength after the run-up. Meanwhile Update counts down STekiCt to launch
 * groups and polls the big enemies through CheckTeki. A group's routine sets STekiCt anew when it
 * finishes, which keeps the chain of groups going. Enemy strength comes from ExWaveData, chosen in
 * Awake.
 */
#include "world/WaveObjScript.h"

#include <cmath>

#include "common/EN_AREA_GAGE_KIND.h"
#include "common/EN_GAME_STATUS.h"
#include "enemies/StageTekiScript.h"
#include "engine/platform/Log.h"
#include "engine/platform/Trace.h"
#include "world/PoolScript.h"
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
    // An entry is kept even when the node or its component is missing, so positions in TekiSc
    // match those in TekiObj and the number given to InitTeki stays the same.
    for (const auto& t : TekiObj) TekiSc.emplace_back(t ? t->GetComponent<TekiScript>() : nullptr);
    // The controller is looked for on the direct parent only, so a wave has to sit immediately
    // below the controller's node.
    if (eng::Node* parent = GetNode().Parent()) StageCtlSc = parent->GetComponent<StageControllerScript>();
    ZenmetuFlg = false;
    StageClearFlg = false;
    PDataMSc = PlayerDataManagerScript::Instance();

    const RunGameManagerScript* run = RunGameManagerScript::Instance();
    const bool challenge = run && run->ChallengeNo != -1;
    if (!challenge) {
        const auto* table = PDataMSc ? PDataMSc->ExWaveData.get() : nullptr;
        const int row = (run ? run->ReqStageNoToStartWaveNo(StageNo) : 2 * StageNo) + LocalWaveCt;
        // When the table is missing or the row lies outside it, ExWaveData keeps its default
        // values.
        if (table && row >= 0 && row < static_cast<int>(table->param.size())) ExWaveData = table->param[static_cast<size_t>(row)];
    } else {
        static constexpr double kChallengeHp[6] = {4.5, 5, 5.5, 6, 7, 8};
        // Challenge runs take their strength from the position in the area, two waves to a stage:
        // stage 1, wave 1 is index 3 and gets 6. Positions beyond the list use its nearest end.
        const int i = std::clamp(LocalStageCt * 2 + LocalWaveCt, 0, 5);
        ExWaveData = {};
        ExWaveData.StageLuck = 10;
        ExWaveData.TekiHpKeisuu = 4;
        ExWaveData.TekiHp = kChallengeHp[i];
    }
    STekiCt = 0.01f;
    WaveRunTime = 0;
    if (const StageControllerScript* ctl = StageCtlSc.Get(); ctl && !ctl->StageDatas.empty())
        NowStageDataC = ctl->StageDatas[static_cast<size_t>(std::clamp(LocalStageCt, 0, static_cast<int>(ctl->StageDatas.size()) - 1))];
}

bool WaveObjScript::Challenge() const {
    const RunGameManagerScript* run = RunGameManagerScript::Instance();
    return run && run->ChallengeNo != -1;
}

// A wave that is off is also moved 30 to the right, and switching it on brings it back to the
// origin before it becomes active.
void WaveObjScript::WaveOnOff(bool on) {
    GetNode().SetLocalPosition(on ? eng::Vec3{0, 0, 0} : eng::Vec3{30, 0, 0});
    GetNode().SetActive(on);
}

// The flags are reset so the same wave can be played and reported again; with ZenmetuFlg still
// set, Update would return at once.
void WaveObjScript::WaveTekiInit(int stageno, float wait_ct) {
    MsTimeCt = 0;
    ZenmetuFlg = false;
    StageClearFlg = false;
    WaveOnOff(true);
    StartRoutine(TekiRoutine(wait_ct, stageno));
}

// Two conditions have to be met before the big enemies are set up: the run-up time has passed and
// the status is RUN. The gauge moves on after the first, without waiting for the second.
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
        // Waves are numbered through all stages at two per stage to measure how far the saved
        // progress is ahead. Stage 3, wave 1 is 7; a save at stage 4 with one wave beaten is 9.
        // The difference of 2 selects 0.65, and from 5 upwards it stays at 0.5. A wave not yet
        // beaten keeps the factor 1.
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
    // The third stage's second wave counts as the area's finale.
    const bool areaLastWave = LocalStageCt == 2 && LocalWaveCt == 1;
    for (size_t i = 0; i < TekiSc.size(); ++i) {
        TekiScript* teki = TekiSc[i].Get();
        if (!teki) continue;
        double hp = ExWaveData.TekiHp * teki->WaveHpWariai;
        // The two increases do not add up: in the area's last wave a boss gets 1.3, not 1.3 times
        // 1.2.
        if (areaLastWave) hp *= 1.3;
        else if (teki->TekiType == EN_TEKI_TYPE::BOSS) hp *= 1.2;
        const int64_t exp = challenge ? 0 : static_cast<int64_t>(static_cast<double>(ExWaveData.TekiExp) * teki->WaveExpWariai);
        // The factor for beaten waves lowers the hit points only; experience is passed on in full,
        // its fraction cut off by the cast.
        teki->InitTeki(static_cast<int>(i), m * hp, ExWaveData.TekiHpKeisuu, exp);
    }
}

void WaveObjScript::Update() {
    if (!RunGameManagerScript::Instance() || ZenmetuFlg || !RunStatus::Running()) return;
    const float dt = GetWorld().GetTime().DeltaTime();
    if (RunStatus::Is(EN_GAME_STATUS::RUN)) {
        WaveRunTime += dt;
        // A positive STekiCt means a group is due. Once it falls to zero or below, one group is
        // launched and the countdown stays idle until SetTekiShutuTime sets it again.
        if (STekiCt > 0) {
            STekiCt -= dt;
            if (STekiCt <= 0) CreateStageTeki();
        }
    }
    MsTimeCt += dt;
    if (MsTimeCt >= 0.1f) {
        CheckTeki();
        // Subtracting instead of zeroing carries the surplus over: a check at 0.12 s leaves 0.02 s
        // towards the next one.
        MsTimeCt -= 0.1f;
    }
}

// Separates two moments: all big enemies being past COUNTER_HIT, which ends the run phase once,
// and all of them having reached DESTROY. An earlier wave is reported at the first moment, a
// stage's last wave at the second. A list with no living entries satisfies both straight away.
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
        // CheckLastWave has to be asked before ReportBeaten, which leads to NowWaveTekiZenmetu
        // raising the controller's WaveNo.
        if (StageControllerScript* ctl = StageCtlSc.Get(); ctl && !ctl->CheckLastWave()) ReportBeaten();
    }
    if (allDestroyed) ReportBeaten();
}

void WaveObjScript::ReportBeaten() {
    // CheckTeki can reach this twice in one pass, and a second report would make the controller
    // skip a wave. The flag is set before the call for the same reason.
    if (ZenmetuFlg) return;
    ZenmetuFlg = true;
    if (StageControllerScript* ctl = StageCtlSc.Get()) ctl->NowWaveTekiZenmetu();
}

bool WaveObjScript::ReqTekiPos(float& fx, float& fy) const {
    const eng::Node* best = nullptr;
    for (const auto& h : TekiSc) {
        const TekiScript* teki = h.Get();
        // Uses the same limit for being alive as CheckTeki. If no enemy qualifies, fx and fy keep
        // the caller's values.
        if (!teki || teki->Teki_Status > EN_TEKI_STATUS::COUNTER_HIT) continue;
        const eng::Node& n = teki->GetNode();
        if (n.Position().x < 10 && (!best || n.Position().x < best->Position().x)) best = &n;
    }
    if (!best) return false;
    fx = best->Position().x;
    fy = best->Position().y;
    return true;
}

// Starts the group's routine and leaves the countdown to it. The early returns start nothing and
// do not set STekiCt, so no further group follows until something sets it again.
void WaveObjScript::CreateStageTeki() {
    const StageControllerScript* ctl = StageCtlSc.Get();
    const std::vector<int>& kinds = NowStageDataC.StageTekiKind;
    // An area without stage enemies draws nothing: its runs stay as they were.
    if (!ctl || kinds.empty()) return;
    eng::Random& rnd = GetWorld().GetRandom();
    const int kindRow = kinds[static_cast<size_t>(rnd.Range(0, static_cast<int>(kinds.size())))];
    const StageTekiDataSt& k = ctl->StageTekiData[static_cast<size_t>(kindRow)];  // checked by the controller
    if (k.ShutuKind.empty()) return;
    const int patternRow = static_cast<int>(k.ShutuKind[static_cast<size_t>(rnd.Range(0, static_cast<int>(k.ShutuKind.size())))]);
    const auto pattern = static_cast<int>(ctl->StageShutuDatas[static_cast<size_t>(patternRow)].StageTekiShutugenP);
    if (pattern < 0 || pattern >= kStekiShutuPatarnCount) return;  // and no more groups this wave
    StartRoutine(GroupRoutine(patternRow, kindRow, 0));
    // HOL_2 is two routines with the same rows, one for each half of the height. Both set STekiCt
    // at their end, and the later one's value stands.
    if (pattern == static_cast<int>(EN_STEKI_SHUTU_PATARN::HOL_2)) StartRoutine(GroupRoutine(patternRow, kindRow, 1));
}

eng::Routine WaveObjScript::GroupRoutine(int pattern_row, int kind_row, int side) {
    using P = EN_STEKI_SHUTU_PATARN;
    eng::Random& rnd = GetWorld().GetRandom();
    // The tables live as long as the controller, which outlives its waves.
    auto rows = [this, pattern_row, kind_row]() -> std::pair<const STekiShutuSt*, const StageTekiDataSt*> {
        const StageControllerScript* ctl = StageCtlSc.Get();
        if (!ctl) return {nullptr, nullptr};
        return {&ctl->StageShutuDatas[static_cast<size_t>(pattern_row)], &ctl->StageTekiData[static_cast<size_t>(kind_row)]};
    };
    auto [s, k] = rows();
    if (!s) co_return;
    int bursts = s->RenzokuCt;
    // Values below -99 mean no common height. Patterns that leave it at -100 get their heights
    // from CreateStagePos, while the cases below that set it give all bursts of the group the same
    // height.
    float ty = -100;  // a height per enemy
    switch (s->StageTekiShutugenP) {
        case P::KOTEI_POS: ty = s->fPara1; break;
        case P::HOL_1: ty = rnd.Range(-2.5f, 3.0f); break;
        case P::HOL_2: ty = side == 0 ? rnd.Range(0.5f, 3.0f) : rnd.Range(-2.5f, 0.0f); break;
        case P::V_KATA: bursts = 3; break;
        case P::NANAME_1:
        case P::NANAME_2: bursts = 4; break;
        default: break;
    }
    // The first burst comes without delay and the loop starts at 1, so even a RenzokuCt of 0
    // yields one burst.
    CreateStagePos(*s, *k, ty, 0);
    for (int ct = 1; ct < bursts; ++ct) {
        co_await eng::WaitSeconds(s->RenzokuTime);
        // The run paused or ended between bursts: the stream of groups stops until the next wave.
        if (!RunStatus::Is(EN_GAME_STATUS::RUN)) co_return;
        std::tie(s, k) = rows();
        if (!s) co_return;
        CreateStagePos(*s, *k, ty, ct);
    }
    // Reached only when all bursts are out, so the pause to the next group counts from the last
    // burst.
    SetTekiShutuTime(k->NextTekiWaitBai);
}

void WaveObjScript::SetTekiShutuTime(float keisuu) {
    float t = GetWorld().GetRandom().Range(NowStageDataC.STekiCtMin, NowStageDataC.STekiCtMax);
    if (const RunGameManagerScript* run = RunGameManagerScript::Instance()) {
        const int gage = static_cast<int>(run->AreaGageKind);
        // A mid-boss or boss fight: groups come more often the longer it lasts.
        if (gage > 0 && gage % 2 == 0) {
            if (run->ChallengeNo == -1) {
                // The factor starts at 2 and falls with AreaGageCt: at 30 it is 1.01, and from
                // about 55 on it rests at the floor of 0.2.
                t *= std::max(2.0f - 0.033f * run->AreaGageCt, 0.2f);
            } else {
                static constexpr float kA[3] = {1.3f, 1.1f, 1.1f};
                static constexpr float kB[3] = {0.01f, 0.01f, 0.01f};
                const auto lv = static_cast<size_t>(std::clamp(run->ChallengeLv, 0, 2));
                // In challenge runs the fall is slower: level 0 is at 1.0 when AreaGageCt is 30
                // and reaches its floor of 0.3 at 100.
                t *= std::max(kA[lv] - run->AreaGageCt * kB[lv], 0.3f);
            }
        }
    }
    // The lower limit also keeps the value above zero, which Update needs to see a pending group.
    STekiCt = std::max(t * keisuu, 0.2f);
}

// Splits the height into as many bands as there are enemies, up to four, with gaps between them so
// that enemies of one burst do not start on top of each other. For three, the middle band ends at
// 1.1 and the upper one begins at 1.6. From the fourth enemy on, all share the lowest band.
float WaveObjScript::GetYPos(int n, int i) {
    eng::Random& rnd = GetWorld().GetRandom();
    switch (n) {
        case 1: return rnd.Range(-2.4f, 3.0f);
        case 2: return i == 0 ? rnd.Range(1.0f, 3.0f) : rnd.Range(-2.4f, 0.0f);
        case 3:
            if (i == 0) return rnd.Range(1.6f, 3.0f);
            if (i == 1) return rnd.Range(-0.2f, 1.1f);
            return rnd.Range(-2.4f, -0.7f);
        default:
            if (i == 0) return rnd.Range(2.0f, 3.0f);
            if (i == 1) return rnd.Range(0.5f, 1.5f);
            if (i == 2) return rnd.Range(-1.0f, 0.0f);
            return rnd.Range(-2.4f, -1.5f);
    }
}

// Works in three steps: strength from the wave's values and the enemy's size, then the number of
// enemies and the values shared by the burst, then one pool copy per enemy with its own height.
// The caller's ct tells patterns spread over several bursts which part to place.
void WaveObjScript::CreateStagePos(const STekiShutuSt& s, const StageTekiDataSt& k, float ty, int ct) {
    using P = EN_STEKI_SHUTU_PATARN;
    const bool challenge = Challenge();
    const RunGameManagerScript* run = RunGameManagerScript::Instance();
    const float gageCt = run ? run->AreaGageCt : 0;
    // Clamped because it indexes the two ratio arrays, which have five entries each.
    const auto size = static_cast<size_t>(std::clamp(static_cast<int>(k.STekiKind), 0, 4));

    double hp = ExWaveData.TekiHp * StageTekiHpWari[size];
    // Nothing is added up to an AreaGageCt of 30; at 80 the hit points are doubled.
    if (!challenge && gageCt > 30) hp *= 1 + (gageCt - 30) * 0.02;  // a long boss fight hardens them
    int64_t exp = 0;
    if (!challenge) {
        // In single precision, as the ratios are: 1000 x 0.01 is 10, not 9.99999977.
        exp = std::max<int64_t>(static_cast<int64_t>(static_cast<float>(ExWaveData.TekiExp) * StageTekiExpWari[size]), 2);
        if (LocalStageCt == 0 && LocalWaveCt == 0) exp /= 2;  // the area's very first wave
    }

    static constexpr float kVer4[4] = {2.9f, 1.1f, -0.7f, -2.5f};
    static constexpr float kCross[6] = {-5, -4, -3, 3, 4, 5};
    eng::Random& rnd = GetWorld().GetRandom();
    int n = 0;
    eng::Vec3 v{0, 0, 0};
    float r = 0;  // the burst's shared offset of the five-enemy slants
    const P pattern = s.StageTekiShutugenP;
    switch (pattern) {
        case P::RANDOM_POS:
        case P::KOTEI_POS:
        case P::HOL_1:
        case P::HOL_2: n = std::max(s.STekiNum, 0); break;
        case P::VER_4: n = 4; break;
        // Pairs at 2 and -2, then at 1 and -1, then a single enemy at 0: five in all, forming a V
        // on its side with the point last.
        case P::V_KATA: n = ct == 0 || ct == 1 ? 2 : 1; break;
        case P::NANAME_1:
        case P::NANAME_2: n = 1; break;
        case P::UP_DOWN_5_NANAMEMOVE:
            n = 5;
            // Drawn once per burst, so the five keep their spacing of 1.5 and share one direction
            // vector. With r at 1 they start at 8, 6.5, 5, 3.5 and 2.
            r = rnd.Range(0.0f, 2.0f);
            v = eng::Vec3{0, -1, 0} * rnd.Range(0.8f, 2.0f);
            break;
        case P::DOWN_UP_5_NANAMEMOVE:
            n = 5;
            r = rnd.Range(-2.0f, 0.0f);
            v = eng::Vec3{0, 1, 0} * rnd.Range(0.8f, 2.0f);
            break;
        case P::NANAME_6_CROSS: n = 6; break;
    }
    eng::Trace::Event("group", "pattern", static_cast<int>(pattern), "kind", k.No, "n", n);

    const StageControllerScript* ctl = StageCtlSc.Get();
    // Slot 2k holds the enemies of kind k. This relies on No being equal to the row's place, which
    // the controller enforces at its start.
    const size_t poolIndex = 2 * static_cast<size_t>(k.No);
    PoolScript* pool = ctl && poolIndex < ctl->StageTekiPoolObj.size() ? ctl->StageTekiPoolObj[poolIndex].Get() : nullptr;
    for (int i = 0; i < n; ++i) {
        float y = 0;
        switch (pattern) {
            case P::VER_4: y = kVer4[i]; break;
            case P::V_KATA: y = ct == 0 ? (i == 0 ? 2.0f : -2.0f) : ct == 1 ? (i == 0 ? 1.0f : -1.0f) : 0.0f; break;
            case P::NANAME_1: y = kVer4[std::clamp(ct, 0, 3)]; break;
            case P::NANAME_2: y = kVer4[3 - std::clamp(ct, 0, 3)]; break;
            case P::UP_DOWN_5_NANAMEMOVE: y = r + 7 - 1.5f * static_cast<float>(i); break;
            case P::DOWN_UP_5_NANAMEMOVE: y = r - 7 + 1.5f * static_cast<float>(i); break;
            case P::NANAME_6_CROSS:
                y = kCross[i];
                // The first three start below the middle and get an upward vector, the other three
                // start above it and get a downward one, so the two halves cross.
                v = {0, i < 3 ? 1.2f : -1.2f, 0};
                break;
            // A common height from GroupRoutine applies to all enemies of the burst; otherwise
            // each draws one from its own band.
            default: y = ty >= -99 ? ty : GetYPos(n, i); break;
        }
        eng::Node* copy = pool ? pool->GetInstance() : nullptr;
        if (!copy) {
            eng::Log::Dev("敵のプールが足りないよ");
            // A shortage costs just this enemy; the rest of the burst is still attempted.
            continue;
        }
        copy->SetPosition({13, y, 0});  // just right of the screen
        if (StageTekiScript* teki = copy->GetComponent<StageTekiScript>()) {
            teki->InitStageTeki(hp, ExWaveData.TekiHpKeisuu, exp);
            teki->SetStageTekiData(k, v);
            teki->SetObjectSize(k.SizeBai);
        }
        // Switched on last, when position, strength, direction and size are already set.
        copy->SetActive(true);
    }
}

}  // namespace kz
