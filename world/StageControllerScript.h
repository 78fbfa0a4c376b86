#pragma once
// The root component of an area template (content/AreaData/AreaNObj.json). It holds the area's
// stages (their images, ground templates and waves) and runs them: it indexes the ground sprites
// once the ground pool is filled, puts the stage's looks on the ground and the backgrounds, starts
// each wave after its predecessor is gone, counts cleared waves into the save record, moves the
// area gauge through its segments and asks the run manager for a stage change after a stage's
// last wave.
#include <string>
#include <vector>

#include "enemies/StageTekiDataSt.h"
#include "engine/core/Component.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/render/Sprite.h"
#include "engine/time/Routine.h"

namespace eng {
class Node;
}

namespace kz {

class GroundObjScript;
class PoolScript;
class RunGameManagerScript;
class WaveObjScript;

/// The looks of one stage: the two background layers' materials, the cloud strip drawn over the
/// sky (none when empty: caves have no sky) and the eight ground sprites indexed by EN_GROUND_KIND.
class StageImageDataScript : public eng::Component {
public:
    eng::ResourceRef<eng::Sprite> BackMaterial;
    eng::ResourceRef<eng::Sprite> DecoMaterial;
    eng::ResourceRef<eng::Sprite> CloudMaterial;
    std::vector<eng::ResourceRef<eng::Sprite>> Ground_Sprite;

    template <class V>
    void Fields(V& v) {
        v("BackMaterial", BackMaterial);
        v("DecoMaterial", DecoMaterial);
        v("CloudMaterial", CloudMaterial);
        v("Ground_Sprite", Ground_Sprite);
    }
};

/// One stage of an area.
struct StageDataClass {
    eng::Handle<StageImageDataScript> StageImageSc;
    std::vector<eng::Handle<eng::Node>> WaveObj;
    std::vector<eng::TemplateRef> GroundBase;
    float STekiCtMin = 1;
    float STekiCtMax = 3;
    std::vector<int> StageTekiKind;                  // EN_STAGE_TEKI_KIND values
    std::vector<eng::Handle<eng::Node>> GroundObj;   // ground copies, filled by the ground pooler

    template <class V>
    void Fields(V& v) {
        v("StageImageSc", StageImageSc);
        v("WaveObj", WaveObj);
        v("GroundBase", GroundBase);
        v("STekiCtMin", STekiCtMin);
        v("STekiCtMax", STekiCtMax);
        v("StageTekiKind", StageTekiKind);
    }
};

class StageControllerScript : public eng::Component {
public:
    int WaveNo = 0;
    std::vector<eng::Handle<eng::Node>> GroundTagObj;
    std::vector<eng::Handle<GroundObjScript>> GroundObjSc;
    std::vector<StageDataClass> StageDatas;
    bool ZoomOutFlg = false;
    eng::Handle<RunGameManagerScript> RGManager;
    std::vector<eng::TemplateRef> TekiBaseObj;          // enemy bodies (filled with the enemies)
    std::vector<StageTekiDataSt> StageTekiData;         // stage-enemy kinds, by EN_STAGE_TEKI_KIND
    std::vector<STekiShutuSt> StageShutuDatas;          // their appearance patterns, by EN_STEKI_SHUTU_KIND
    /// Two per kind k: [2k] its enemies, [2k + 1] their bullets (empty when it fires none).
    std::vector<eng::Handle<PoolScript>> StageTekiPoolObj;

    template <class V>
    void Fields(V& v) {
        v("StageDatas", StageDatas);
        v("TekiBaseObj", TekiBaseObj);
        v("StageTekiData", StageTekiData);
        v("StageShutuDatas", StageShutuDatas);
    }

    /// ch_flg: a new stage of the area begins (its images, wave 0, the girl back to running);
    /// fflg: the run's first stage (its images only).
    enum class StageChange : bool { No = false, Yes = true };
    enum class FirstStage : bool { No = false, Yes = true };
    void SetStageNo(StageChange ch_flg, FirstStage fflg);
    /// The wave start; run it as a routine of this controller.
    eng::Routine StartNextWaveCoroutine(float tct, int stageno);
    void StartWave(float wait, int stageno);
    void NowWaveTekiZenmetu();
    bool CheckLastWave() const;
    void NotActiveOldWaveObj();
    void SetAreaGageKind(int areanai_sno, int wno, bool clear_flg);
    void SetStageImage();
    void SetBackGroundImage();
    /// Adds a ground copy to every stage whose ground templates include one of that name.
    void SetStageGround(eng::Node& copy, const std::string& templateName);
    /// Orders every stage's ground copies to follow its ground templates.
    void MakeGoundObj();
    int GetStageNo();
    void SetWaveNo(int wno) { WaveNo = wno; }
    bool NowStageTekiPos(float& fx, float& fy) const;
    void ZoomOutFunc() { ZoomOutFlg = true; }
    void ZoomModosuFunc();
    void ValueChange(float val);

    /// The run-up before a wave's big enemies appear (seconds), from the saved progress.
    static float RunUpTime(bool challenge, int stageClearNo, int stageWaveClearNo, int stageNo, int waveNo);

    void Awake() override;
    void Start() override;

private:
    StageDataClass& CurrentStage();
    /// The stage-enemy tables must hold together: a content error names the area and the row.
    void CheckStageTekiTables() const;
    /// One pool per stage-enemy kind and one per bullet kind, their copies made ahead of play.
    void MakeStageTekiPools();
    eng::Routine GroundReady();
    eng::Routine OldWaveOff();
};

}  // namespace kz
