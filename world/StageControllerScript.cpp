/*
 * Runs the stages of one area, from preparing the ground to asking for the next stage. Start
 * validates the enemy tables, fills the enemy pools and launches the routine that indexes the
 * ground sprites and then reports GROUND_OK to the run manager. After that WaveNo and the
 * manager's AreaNaiStageNo together pick the current wave. StartNextWaveCoroutine switches that
 * wave on, the wave calls NowWaveTekiZenmetu once it is beaten, and this either starts the
 * following wave or hands over to the manager's stage change.
 */
#include "world/StageControllerScript.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "common/EN_AREA_GAGE_KIND.h"
#include "common/EN_BGM_KIND.h"
#include "data/PlayerDataManagerScript.h"
#include "engine/core/ContentError.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Trace.h"
#include "player/Jumper.h"
#include "run/LevelManager.h"
#include "run/RunGameManagerScript.h"
#include "world/BGImageManagerScript.h"
#include "world/GroundObjScript.h"
#include "world/MultipleObjectPooler.h"
#include "world/PoolScript.h"
#include "world/WaveObjScript.h"

namespace kz {

namespace {

// A missing table or a stage number outside it counts as no wave beaten, so callers need no range
// check of their own.
int SavedWaveClear(const GameDataClass& data, int stageNo) {
    if (!data.StageWaveClearNo || stageNo < 0 || stageNo >= static_cast<int>(data.StageWaveClearNo->size())) return 0;
    return (*data.StageWaveClearNo)[static_cast<size_t>(stageNo)];
}

}  // namespace

void StageControllerScript::Awake() {
    // GroundObj is not among the fields read from content, so it has to start empty before the
    // ground pooler adds its copies.
    for (StageDataClass& stage : StageDatas) stage.GroundObj.clear();
    RGManager = RunGameManagerScript::Instance();
}

void StageControllerScript::Start() {
    ZoomOutFlg = false;
    WaveNo = 0;
    for (eng::Node* child : GetNode().Children()) child->SetActive(false);  // every wave starts off
    // The check comes before the pools because pool making and the waves' group code use template
    // references and row numbers from these tables without testing them again.
    CheckStageTekiTables();
    MakeStageTekiPools();
    StartRoutine(GroundReady());
}

void StageControllerScript::CheckStageTekiTables() const {
    const std::string file = RGManager && RGManager->AreaObjct ? RGManager->AreaObjct.path + ".json" : "area \"" + GetNode().Name() + "\"";
    const std::string at = "StageControllerScript";
    const int kinds = static_cast<int>(StageTekiData.size());
    const int patterns = static_cast<int>(StageShutuDatas.size());
    for (int k = 0; k < kinds; ++k) {
        const StageTekiDataSt& r = StageTekiData[static_cast<size_t>(k)];
        const std::string row = at + "/StageTekiData/" + std::to_string(k);
        // The waves find a kind's pools through its own number.
        if (r.No != k) throw eng::ContentError(file, row + "/No", "must equal the row's place in the table (" + std::to_string(k) + ")");
        if (!r.TekiObj) throw eng::ContentError(file, row + "/TekiObj", "every stage-enemy kind needs its template");
        if (r.AtkNum < 0 || r.AtkNum > 4) throw eng::ContentError(file, row + "/AtkNum", "a stage enemy fires 0 to 4 shots");
        // WaveObjScript picks one of these entries at random and indexes StageShutuDatas with it
        // directly, so a bad number has to be stopped here. An empty list passes; such a kind
        // simply launches no group.
        for (size_t i = 0; i < r.ShutuKind.size(); ++i)
            if (const int p = static_cast<int>(r.ShutuKind[i]); p < 0 || p >= patterns)
                throw eng::ContentError(file, row + "/ShutuKind/" + std::to_string(i), "names no row of StageShutuDatas");
    }
    // The same guarantee for the other link: a stage's kind numbers index StageTekiData unchecked
    // during play. A stage with no kinds is valid and gets no stage enemies.
    for (size_t s = 0; s < StageDatas.size(); ++s)
        for (size_t i = 0; i < StageDatas[s].StageTekiKind.size(); ++i)
            if (const int k = StageDatas[s].StageTekiKind[i]; k < 0 || k >= kinds)
                throw eng::ContentError(file, at + "/StageDatas/" + std::to_string(s) + "/StageTekiKind/" + std::to_string(i),
                                        "names no row of StageTekiData");
}

void StageControllerScript::MakeStageTekiPools() {
    eng::World& world = GetWorld();
    // Two empty handles per kind are laid out first, so a kind without AtkObj keeps an empty odd
    // slot and the numbering of later kinds does not shift. Kind 3 has its enemies at 6 and its
    // bullets at 7.
    StageTekiPoolObj.assign(2 * StageTekiData.size(), {});
    // Pre-taken copies wait off screen to the right; they park themselves on their first frame.
    // Kinds sharing a template share its pool, whose cap the later kind's takes can reach before
    // any copy has parked: a pool stops being pre-taken from at its first empty take.
    auto take = [](PoolScript* pool, int count) {
        for (int i = 0; i < count && pool; ++i) {
            eng::Node* copy = pool->GetInstance();
            if (!copy) break;
            copy->SetPosition({20, 0, 0});
        }
    };
    for (size_t k = 0; k < StageTekiData.size(); ++k) {
        const StageTekiDataSt& r = StageTekiData[k];
        PoolScript* enemies = &PoolScript::GetObjectPool(world, r.TekiObj, r.PoolNum + 10, r.PoolNum, 5);
        StageTekiPoolObj[2 * k] = enemies;
        PoolScript* bullets = nullptr;
        if (r.AtkObj) {
            bullets = &PoolScript::GetObjectPool(world, r.AtkObj, r.AtkPoolNum + 10, r.AtkPoolNum, 5);
            StageTekiPoolObj[2 * k + 1] = bullets;
            take(bullets, 1);
        }
        // For a kind that fires nothing, bullets is still null here and the second call does
        // nothing.
        take(enemies, r.PoolNum);
        take(bullets, r.AtkPoolNum);
    }
}

// Builds the index of ground sprites in steps spread over frames: wait for the pooler's data, wait
// for the manager to reach BEFORE_RUN, switch the copies on, search them by tag, switch them off
// again. GROUND_OK comes last, so whoever waits for that status finds the lists filled.
eng::Routine StageControllerScript::GroundReady() {
    while (!MultipleObjectPooler::Instance() || !MultipleObjectPooler::Instance()->GroundDataOKFlg) co_await eng::NextFrame();
    while (!RGManager || RGManager->Status() != EN_GAME_STATUS::BEFORE_RUN) {
        // The manager may not have existed yet when Awake looked it up, so the lookup is repeated
        // each frame until it succeeds.
        if (!RGManager) RGManager = RunGameManagerScript::Instance();
        co_await eng::NextFrame();
    }
    MultipleObjectPooler* pooler = MultipleObjectPooler::Instance();
    pooler->SetAllPoolObjectActive(true);
    co_await eng::NextFrame();
    // The ground copies must be on to be found.
    static std::vector<eng::Node*> found;
    // The vector is static and keeps its storage between uses. No co_await lies between this clear
    // and the loop that reads it, so another controller's routine cannot change it midway.
    found.clear();
    GetWorld().FindAllWithTag("GroundSpriteTag", found);
    GroundTagObj.clear();
    GroundObjSc.clear();
    for (eng::Node* n : found) {
        GroundTagObj.emplace_back(n);
        // Both lists grow together and share their indexes. A tagged node without the component
        // still gets an entry, an empty handle that SetStageImage skips.
        GroundObjSc.emplace_back(n->GetComponent<GroundObjScript>());
    }
    pooler->SetAllPoolObjectActive(false);
    co_await eng::NextFrame();
    if (RGManager) RGManager->SetStatus(EN_GAME_STATUS::GROUND_OK);
}

// Clamps the manager's stage index into the table, so with three stages an index of 3 still yields
// the last one. Without a manager it is the first stage. StageDatas must hold at least one stage.
StageDataClass& StageControllerScript::CurrentStage() {
    const int n = static_cast<int>(StageDatas.size());
    const int i = RGManager ? std::clamp(RGManager->AreaNaiStageNo, 0, n - 1) : 0;
    return StageDatas[static_cast<size_t>(i)];
}

// A stage change takes precedence when both flags are set. The first-stage branch leaves WaveNo
// alone, as Start has already set it to 0.
void StageControllerScript::SetStageNo(StageChange ch_flg, FirstStage fflg) {
    if (ch_flg == StageChange::Yes) {
        SetStageImage();
        SetBackGroundImage();
        WaveNo = 0;
        if (RGManager)
            if (Jumper* player = RGManager->CurrentPlayableCharacters()) player->PlayerAnimeRun();
    } else if (fflg == FirstStage::Yes) {
        SetStageImage();
        SetBackGroundImage();
    }
}

void StageControllerScript::SetStageImage() {
    const StageImageDataScript* images = CurrentStage().StageImageSc.Get();
    if (!images) return;
    for (const auto& sc : GroundObjSc) {
        GroundObjScript* g = sc.Get();
        if (!g) continue;
        const int kind = static_cast<int>(g->GroundKind);
        // A ground kind for which the stage has no sprite keeps the one it already shows.
        if (kind >= 0 && kind < static_cast<int>(images->Ground_Sprite.size())) g->SetSprite(images->Ground_Sprite[static_cast<size_t>(kind)]);
    }
}

void StageControllerScript::SetBackGroundImage() {
    const StageImageDataScript* images = CurrentStage().StageImageSc.Get();
    BGImageManagerScript* bg = RGManager ? RGManager->BGImageMSc.Get() : nullptr;
    if (!images || !bg) return;
    bg->SetBackGround(0, images->BackMaterial);
    bg->SetBackGround(1, images->DecoMaterial);
    bg->SetBackGround(2, images->CloudMaterial);
}

// Challenge runs are decided first, then saved progress. For stage 3, wave 1: a stageClearNo of 5
// gives 0.3 s, 4 gives 3 s, and 3 gives 3 s if two waves are saved as beaten but 8 s if only one
// is. The two-stages-ahead test must precede the next one, which would match the same input.
float StageControllerScript::RunUpTime(bool challenge, int stageClearNo, int stageWaveClearNo, int stageNo, int waveNo) {
    if (challenge) return 2.0f;
    if (stageClearNo - stageNo >= 2) return waveNo == 0 ? 2.0f : 0.3f;  // cleared long ago
    if (stageWaveClearNo > waveNo || stageClearNo > stageNo) return 3.0f;
    return 8.0f;
}

eng::Routine StageControllerScript::StartNextWaveCoroutine(float tct, int stageno) {
    co_await eng::WaitSeconds(tct);
    // Runs alongside this routine: the beaten wave is switched off two seconds from now while the
    // new one already gets under way.
    StartRoutine(OldWaveOff());
    StageDataClass& stage = CurrentStage();
    if (WaveNo < 0 || WaveNo >= static_cast<int>(stage.WaveObj.size())) co_return;
    // Held as a handle, not a pointer, because the wait below spans frames and the node may be
    // destroyed meanwhile. The wait is on the coming wave's own node: one that is still switched
    // on has to go off before it can be started again.
    eng::Handle<eng::Node> waveNode = stage.WaveObj[static_cast<size_t>(WaveNo)];
    while (waveNode && waveNode->ActiveSelf()) co_await eng::NextFrame();
    if (!waveNode) co_return;
    WaveObjScript* wave = waveNode->GetComponent<WaveObjScript>();

    if (WaveNo > 0)
        if (SoundManager* sound = SoundManager::Instance()) sound->PlayBGM(EN_BGM_KIND::BGM_BATTLE);
    RunGameManagerScript* run = RGManager.Get();
    if (!run) co_return;
    const PlayerDataManagerScript* pdata = PlayerDataManagerScript::Instance();
    const int stageNo = run->StageNo;
    const int clearNo = pdata ? pdata->GameData.StageClearNo : 0;
    const int waveClear = pdata ? SavedWaveClear(pdata->GameData, stageNo) : 0;
    const float t = RunUpTime(run->ChallengeNo != -1, clearNo, waveClear, stageNo, WaveNo);
    run->StartAreaGage(t);
    // Two stage numbers are in play: stageno counts within the area and drives the gauge, while
    // stageNo is the manager's StageNo and indexes the save record. They are not interchangeable.
    SetAreaGageKind(stageno, WaveNo, false);
    eng::Trace::Event("wave", "stage", stageNo, "wave", WaveNo, "runup", t);
    if (wave) {
        wave->WaveTekiInit(stageno, t);
        // The first group of stage enemies comes after half a second, counted by the wave only
        // while the status is RUN.
        wave->STekiCt = 0.5f;
    }
    run->ChangeRunStatus();
    co_await eng::NextFrame();
    run->SetStatus(EN_GAME_STATUS::RUN);
}

void StageControllerScript::StartWave(float wait, int stageno) { StartRoutine(StartNextWaveCoroutine(wait, stageno)); }

// WaveNo is read after the delay, not when the routine is launched, so the wave switched off is
// the predecessor of whichever wave is current by then.
eng::Routine StageControllerScript::OldWaveOff() {
    co_await eng::WaitSeconds(2.0f);
    NotActiveOldWaveObj();
}

void StageControllerScript::SetAreaGageKind(int areanai_sno, int wno, bool clear_flg) {
    if (RunGameManagerScript* run = RGManager.Get()) run->SetAreaGageKind(areanai_sno, wno, clear_flg);
}

void StageControllerScript::NowWaveTekiZenmetu() {
    // Counted up before anything else, so WaveNo is now both the number of waves beaten in this
    // stage and the index of the next one. With two waves, beating wave 0 gives 1 and starts wave
    // 1; beating that gives 2 and leads to the stage change.
    WaveNo += 1;
    RunGameManagerScript* run = RGManager.Get();
    if (!run) return;
    if (PlayerDataManagerScript* pdata = PlayerDataManagerScript::Instance()) {
        auto& waves = pdata->GameData.StageWaveClearNo;
        const int s = run->StageNo;
        // The record is only ever raised: replaying wave 0 of a stage saved with 2 leaves the 2 in
        // place.
        if (waves && s >= 0 && s < static_cast<int>(waves->size()) && (*waves)[static_cast<size_t>(s)] < WaveNo)
            (*waves)[static_cast<size_t>(s)] = WaveNo;  // written to disk when the run ends
    }
    if (WaveNo < static_cast<int>(CurrentStage().WaveObj.size())) StartRoutine(StartNextWaveCoroutine(0.1f, run->AreaNaiStageNo));
    else run->StageChangeCoroutine();
}

// Meaningful while the wave is still current, before NowWaveTekiZenmetu raises WaveNo. With two
// waves it is false at WaveNo 0 and true at 1. An empty table must be answered first, since the
// clamp's upper bound would otherwise be -1.
bool StageControllerScript::CheckLastWave() const {
    if (StageDatas.empty()) return true;
    const int n = static_cast<int>(StageDatas.size());
    const int i = RGManager ? std::clamp(RGManager->AreaNaiStageNo, 0, n - 1) : 0;
    return WaveNo + 1 >= static_cast<int>(StageDatas[static_cast<size_t>(i)].WaveObj.size());
}

void StageControllerScript::NotActiveOldWaveObj() {
    // By now WaveNo names the new wave, so the old one is at WaveNo - 1. A stage's wave 0 has no
    // predecessor in that stage.
    if (WaveNo <= 0) return;
    StageDataClass& stage = CurrentStage();
    if (WaveNo - 1 >= static_cast<int>(stage.WaveObj.size())) return;
    if (eng::Node* old = stage.WaveObj[static_cast<size_t>(WaveNo - 1)].Get())
        if (WaveObjScript* wave = old->GetComponent<WaveObjScript>()) wave->WaveOnOff(false);
}

int StageControllerScript::GetStageNo() {
    if (!RGManager) RGManager = RunGameManagerScript::Instance();
    return RGManager ? RGManager->StageNo : 0;
}

bool StageControllerScript::NowStageTekiPos(float& /*fx*/, float& /*fy*/) const {
    if (StageDatas.empty()) return false;
    const int n = static_cast<int>(StageDatas.size());
    const int i = RGManager ? RGManager->AreaNaiStageNo : 0;
    return i >= 0 && i < n && WaveNo >= 0 && WaveNo < static_cast<int>(StageDatas[static_cast<size_t>(i)].WaveObj.size());
}

// Puts back fixed bounds of 9 by 7, whatever ValueChange set before.
void StageControllerScript::ZoomModosuFunc() {
    ZoomOutFlg = false;
    if (LevelManager* level = LevelManager::Instance()) {
        level->DeathBounds.extents.x = 9;
        level->DeathBounds.extents.y = 7;
    }
}

// Both extents grow linearly with val, the vertical one much faster: val 5 gives 4 by 15.5.
// ZoomOutFlg is not touched here.
void StageControllerScript::ValueChange(float val) {
    if (LevelManager* level = LevelManager::Instance()) {
        level->DeathBounds.extents.x = val * 0.2f + 3;
        level->DeathBounds.extents.y = val * 1.5f + 8;
    }
}

}  // namespace kz
