#pragma once
// The one manager of the run screen ("MainScene"), on the scene node "RunGameManager". It picks
// and builds the area, prepares the pools, the player parameters and the girl, and drives the run
// status from INIT to GAME_END: it starts the run once the ground is ready, changes stages, takes
// hearts away, ends the run (game over or area clear) and hands over to the next screen. It also
// keeps the run's points, hearts, wave values and the area-gauge marker.
//
// Only the parts that drive the run reach it through Instance() (the stage controller and waves,
// the girl, the enemies, the pause and story dialogs). Everything that only reads the status
// includes common/RunStatus.h; the run's pools live in world/RunPools.h. The status gates
// everything: the world moves only in the moving statuses (CheckHaikeiMove), touches reach the
// girl only in the running ones, and once GAMEOVER is reached only GAME_END is accepted, so late
// callbacks cannot revive a finished run.
//
// RunGameManagerScript.cpp holds the lifecycle, touches, pause, stage change and the end of the
// run; RunGameManagerScriptScore.cpp the run's bookkeeping (points, hearts, luck and items, the
// area gauge, the boss warning).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/CallBackInt.h"
#include "common/EN_AREA_GAGE_KIND.h"
#include "common/EN_DROP_ITEM_KIND.h"
#include "common/EN_GAME_STATUS.h"
#include "common/EN_POOL_OBJ.h"
#include "common/RunStatusMachine.h"
#include "common/ST_PlayerData.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/time/Routine.h"
#include "world/RunPools.h"

namespace eng {
class Camera;
class Label;
class Node;
}  // namespace eng

namespace kz {

class BGImageManagerScript;
class FadeCanvasScript;
class Jumper;
class MultipleObjectPooler;
class PlayerDataManagerScript;
class PoolScript;
class StageControllerScript;
class WarrningScript;

class RunGameManagerScript : public eng::Component {
public:
    static constexpr uint64_t kPointCap = 18446744073709551610ull;  // 2^64 - 6
    static constexpr int kAreaObjNameCount = 33;

    /// The run screen's manager, or null when there is none.
    static RunGameManagerScript* Instance() { return _instance.Get(); }
    /// The area the run screen will build, named from the player's data as the screen begins to
    /// load, so that it is parsed and its art rasterised on the loading thread.
    static void ScenePreload(eng::World& world, std::vector<std::string>& templates);

    // --- fields, in the order of the run manager's record
    int StageNo = 0;           // area index x 3 + stage within the area
    int AreaNaiStageNo = 0;    // stage index inside the area
    eng::Handle<eng::Node> StartingPosition;   // (scene)
    eng::TemplateRef PlayableCharacters;       // (scene) the girl's template
    int64_t PointsPerSecond = 0;
    uint64_t ChNowPoints = 0;  // guard of NowPoints against memory editing
    float TimeScale = 0;
    eng::Handle<PlayerDataManagerScript> PDataMSc;
    eng::Handle<MultipleObjectPooler> MultiPooler;     // (scene)
    eng::Handle<BGImageManagerScript> BGImageMSc;      // (scene)
    float _savedTimeScale = 1;
    int GetStageGCoinNum = 0;
    int GetStageSCoinNum = 0;
    eng::Handle<eng::Label> ScoreLabel;                // (scene)
    eng::Handle<eng::Node> DamageObj;                  // (scene)
    std::shared_ptr<eng::SceneLoad> Async;
    eng::Handle<FadeCanvasScript> FadeSc;              // (scene)
    eng::Handle<StageControllerScript> StageCtlSc;
    eng::Handle<eng::Node> BaseGroundObj;              // (scene)
    eng::TemplateRef PreStoryObj;                      // (scene)
    eng::TemplateRef PrePauseObj;                      // (scene)
    eng::Handle<eng::Node> DialogCanvasObj;            // (scene)
    eng::Handle<eng::Camera> MainCamera;               // (scene)
    eng::Handle<eng::Node> HeartObj;                   // (scene)
    eng::Handle<WarrningScript> WarrningSc;            // (scene)
    eng::TemplateRef AreaObjct;
    eng::Handle<eng::Node> Teki_Go;
    eng::Vec2 Hit_Pos;
    std::array<std::string, kAreaObjNameCount> AreaObjNames{};
    ST_PlayerData PlayerData;
    std::vector<eng::Handle<eng::Node>> HpViewObjs;    // (scene) heart frames
    std::vector<eng::Handle<eng::Node>> HpOnObjs;      // (scene) filled hearts
    std::array<eng::TemplateRef, kPoolObjCount> PrePoolObj{};  // (scene)
    uint64_t CoinScore = 0;
    float AtkGage = 0;
    EN_AREA_GAGE_KIND AreaGageKind = EN_AREA_GAGE_KIND::INIT;
    eng::Handle<eng::Node> AreaGagePlayerObj;          // (scene)
    float AreaGageCt = 0;
    float BaseAreaGage = 8;
    float CameraSizeMin = 3;
    float CameraSizeMax = 5;
    int WaveLuckLvNo = 0;
    std::array<float, 11> TekiPosX{};
    std::array<float, 13> TekiPosY{};
    std::array<int, 99> StageNoToStartWaveNo{};
    int ChallengeNo = -1;
    int ChallengeLv = 0;

    template <class O>
    void Operations(O& o) {
        o("TouchDown", &RunGameManagerScript::TouchDown);
        o("TouchUp", &RunGameManagerScript::TouchUp);
        o("PauseButtonOn", &RunGameManagerScript::PauseButtonOn);
        o("StoryEnd", &RunGameManagerScript::StoryEnd);
    }

    template <class V>
    void Fields(V& v) {
        v("StartingPosition", StartingPosition);
        v("PlayableCharacters", PlayableCharacters);
        v("MultiPooler", MultiPooler);
        v("BGImageMSc", BGImageMSc);
        v("ScoreLabel", ScoreLabel);
        v("DamageObj", DamageObj);
        v("FadeSc", FadeSc);
        v("BaseGroundObj", BaseGroundObj);
        v("PreStoryObj", PreStoryObj);
        v("PrePauseObj", PrePauseObj);
        v("DialogCanvasObj", DialogCanvasObj);
        v("MainCamera", MainCamera);
        v("HeartObj", HeartObj);
        v("WarrningSc", WarrningSc);
        v("HpViewObjs", HpViewObjs);
        v("HpOnObjs", HpOnObjs);
        v("PrePoolObj", PrePoolObj);
        v("AreaGagePlayerObj", AreaGagePlayerObj);
        v("CameraSizeMin", CameraSizeMin);
        v("CameraSizeMax", CameraSizeMax);
    }

    // --- properties
    EN_GAME_STATUS Status() const { return status_.Status(); }
    int CurrentHp() const { return currentHp_; }
    uint64_t NowPoints() const { return nowPoints_; }
    Jumper* CurrentPlayableCharacters() const;

    // --- run status (status machine)
    /// Accepted below GAMEOVER, and GAMEOVER -> GAME_END; anything else is ignored. While paused
    /// the change waits for UnPause.
    void SetStatus(EN_GAME_STATUS st) { status_.Set(st); }
    bool GameStatus_GameOver() const { return IsRunOver(Status()); }
    /// The world (ground, backgrounds, scrolling objects) moves only in these statuses.
    bool CheckHaikeiMove() const { return IsWorldMoving(Status()); }
    void InstantiateCharacters(bool first_flg);
    void TouchDown();
    void TouchUp();
    bool NormalGunShoot(int atk_no);
    bool CheckNextAtk(int atk_no);
    float ReqGunNextCt() const { return 1.5f; }
    int ReqStageNoToStartWaveNo(int stage_no) const;
    void NextStage();
    void StageChangeCoroutine();
    void KillCharacter(Jumper& player, bool otita_flg);
    void Pause(bool pause_view);
    void PauseButtonOn();
    void UnPause();
    void SetTimeScale(float s);
    void ResetTimeScale();
    void StoryEnd();
    void AllStageObjectStop();
    /// Ends the run: banks and saves, then leaves for the next screen. Refused once the run is over.
    void GameOverFunc(bool area_clear);

    // --- points, hearts, items, area gauge
    void AddPoints(uint64_t pointsToAdd);
    /// Tallies of the run, for the bot's report.
    void CountKill();
    void CountMikiri();
    void SetPoints(uint64_t points);
    void AutoIncrementScore(int status);
    void ChangeRunStatus();
    void ReqCoinScore();
    void SetHp(int lives);
    void ChangeHp(int lives);
    void GetHeartItem() { ChangeHp(1); }
    void HpDraw(int zan_hp);
    void SetHpDraw();
    void ViewHeartObj();
    float GetItemKaku() const;
    void SetAreaGagePlayer();
    /// A wave starts: the marker's run-up is `runUpSeconds` long.
    void StartAreaGage(float runUpSeconds);
    /// The gauge segment of wave `wno` of stage `areanai_sno`; with clear_flg, the big enemies'
    /// segment that follows it.
    void SetAreaGageKind(int areanai_sno, int wno, bool clear_flg);
    void WarrningStart();

    /// The run's effect and item pools.
    RunPools& Pools() { return pools_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    /// Camera sizes and background scale for the window's shape; again whenever it changes.
    void FitScreen();
    /// The play area she may leave only by falling or being pushed out: as wide as the screen shows.
    void FitDeathBounds();
    eng::Vec2 fittedScreen_{-1, -1};
    float fittedScale_ = 1;
    void FirstFrame();
    /// A wave's enemy with an AreaTekiKind outside TekiBaseObj is a content error of `file`.
    void GiveEnemiesTheirBodies(const std::string& file);
    void PrepareEnemyBars();
    void StartRun();
    void SetPlayerDataFromSave();
    void StartZoomOutFunc();
    void FadeOutEnd(int);
    void CheckHatuStageStory();
    /// True when a story dialog opened (it ends with StoryEnd).
    bool CreateStory(int story_no);
    void StageChangeFadeBlack(int);
    void AllCharactersAreDead(bool otita_flg);
    void ReStartPosMove();
    void FadeBlackCallBack(int);
    void ReleaseAndCollect();
    void ShowPoints();
    bool CheckPointGuard();
    void UpdatePointGuard();
    void MoveAreaGauge(float dt);
    void ForwardTouch(bool down);
    /// Copies stage, hearts, points and the girl into the read-only view (RunStatus).
    void PublishRun();

    eng::Routine KillCharacterCo(eng::Handle<Jumper> player, bool otita_flg);
    eng::Routine DieEnshutu();
    eng::Routine ChangeGameGamen(std::string scene_name, float wait_time);
    eng::Routine ChangeGamenCoroutine();
    eng::Routine PointsRoutine();

    inline static eng::Handle<RunGameManagerScript> _instance;
    RunStatusMachine status_;
    RunPools pools_;
    int currentHp_ = 0;
    uint64_t nowPoints_ = 0;
    eng::Handle<Jumper> currentPlayer_;
    eng::RoutineHandle pointsRoutine_;
    bool areaClearOnExit_ = false;
    std::string nextScene_;
    std::string scoreText_;  // reused: the label changes every 0.1 s
};

}  // namespace kz
