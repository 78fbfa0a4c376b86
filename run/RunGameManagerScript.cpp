/*
 * Runs one play of an area, from loading it to leaving for the next scene. Awake chooses and
 * instantiates the area, the first frame prepares score, hearts, pools and back key, and Update
 * starts the run on GROUND_OK and then drives the attack gauge. A lost heart goes through
 * KillCharacter and AllCharactersAreDead, and both a final loss and a cleared area end in
 * GameOverFunc. The status decides which calls take effect. Fade callbacks and routines test their
 * handles, since they may run after their target is gone.
 */
#include "run/RunGameManagerScript.h"

#include <algorithm>
#include <string>

#include "ads/AdManager.h"
#include "audio/SoundManager.h"
#include "common/EN_BGM_KIND.h"
#include "common/EN_GAMEN_ST.h"
#include "common/EN_SE_SYSTEM.h"
#include "common/EN_TEKI_POS_X.h"
#include "common/EN_TEKI_POS_Y.h"
#include "data/Decimal.h"
#include "data/PlayerDataManagerScript.h"
#include "display/ScreenFit.h"
#include "enemies/TekiScript.h"
#include "engine/core/ContentError.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/Trace.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "player/Jumper.h"
#include "player/PlayerAnimeController.h"
#include "run/GameManagerScript.h"
#include "run/LevelManager.h"
#include "run/WarrningScript.h"
#include "screens/FadeCanvasScript.h"
#include "screens/SceneChange.h"
#include "screens/StageStartStoryScript.h"
#include "world/BGImageManagerScript.h"
#include "world/MultipleObjectPooler.h"
#include "world/StageControllerScript.h"
#include "world/WaveObjScript.h"

namespace kz {

namespace {

constexpr float kReferenceAspect = 1.775f;
// Goes into MutekiTime when a heart is lost and the run goes on; KillCharacterCo ignores further
// losses while Muteki_Flg is set.
constexpr float kMutekiSeconds = 1.5f;
constexpr int kNormalAreaCount = 32;
// Added to a challenge number to give an area index: challenge 0 plays index 16, which
// AreaTemplatePath turns into Area17Obj.
constexpr int kChallengeFirstArea = 16;

// The area a run plays: the one after the last stage cleared, or the challenge's own.
int AreaOfRun(int challengeNo, int stageClearNo) {
    if (challengeNo != -1) return challengeNo + kChallengeFirstArea;
    // Three stages make an area, so 7 cleared stages give 7 / 3 = 2, the template Area3Obj. The
    // cap of 95 gives 31, so a player who has cleared more plays the last normal area again, and
    // the clamp lifts a negative result to 0.
    return std::clamp(std::min(stageClearNo, 95) / 3, 0, kNormalAreaCount - 1);
}

std::string AreaTemplatePath(int area) { return "AreaData/Area" + std::to_string(area + 1) + "Obj"; }

}  // namespace

// Names the template that Awake will load. Both go through AreaOfRun and must pass it the same
// values, or the wrong area would be preloaded. Without the player-data manager nothing is added,
// and Awake then throws.
void RunGameManagerScript::ScenePreload(eng::World&, std::vector<std::string>& templates) {
    if (const PlayerDataManagerScript* pdata = PlayerDataManagerScript::Instance())
        templates.push_back(AreaTemplatePath(AreaOfRun(pdata->ChallengeNo, pdata->GameData.StageClearNo)));
}

// --- creation and first frame -------------------------------------------------------------------

Jumper* RunGameManagerScript::CurrentPlayableCharacters() const { return currentPlayer_.Get(); }

void RunGameManagerScript::Awake() {
    for (size_t i = 0; i < TekiPosX.size(); ++i) TekiPosX[i] = kTekiPosX[i];
    for (size_t i = 0; i < TekiPosY.size(); ++i) TekiPosY[i] = kTekiPosY[i];
    // Stage n starts at wave 2n, so stage 3 starts at wave 6.
    for (int i = 0; i < 99; ++i) StageNoToStartWaveNo[i] = 2 * i;
    for (int i = 0; i < kAreaObjNameCount; ++i) AreaObjNames[i] = "Area" + std::to_string(i + 1) + "Obj";
    _instance = this;
    status_.Open();
    pools_.Open(*this);

    FitScreen();

    PDataMSc = PlayerDataManagerScript::Instance();
    if (!PDataMSc)
        throw eng::ContentError("scene \"" + GetWorld().Scenes().ActiveSceneName() + "\"", "RunGameManager",
                                "the run screen needs the player-data manager (PlayerDataManagerScript)");
    ChallengeNo = PDataMSc->ChallengeNo;
    ChallengeLv = PDataMSc->ChallengeLv;

    const int area = AreaOfRun(ChallengeNo, PDataMSc->GameData.StageClearNo);
    // Both forms give the area's first stage, three per area. A normal run in area 2 starts at 6;
    // challenge 1 plays area 17 and starts at 1 * 3 + 48 = 51, which is 17 * 3.
    StageNo = ChallengeNo == -1 ? area * 3 : ChallengeNo * 3 + 48;
    AreaNaiStageNo = 0;

    const std::string path = AreaTemplatePath(area);
    AreaObjct = {path, GetWorld().GetResources().Load<eng::Template>(path)};
    eng::Node& areaNode = GetWorld().Instantiate(*AreaObjct.resource, eng::Vec3{0, 0, 0}, eng::Quat{}, nullptr);
    StageCtlSc = areaNode.GetComponent<StageControllerScript>();
    if (!StageCtlSc) throw eng::ContentError(path + ".json", "", "an area template needs a StageControllerScript on its root");
    eng::Trace::Event("area", "path", path, "stage", StageNo);
    // In this code a change of StageNo or currentPlayer_ is followed by PublishRun; keep that
    // pairing when adding another place that changes them.
    PublishRun();
    GiveEnemiesTheirBodies(path + ".json");

    if (GameManagerScript* gm = GameManagerScript::Instance()) gm->GamenStatus = EN_GAMEN_ST::BATTLE;
}

// Every big enemy of every wave receives its body before any wave starts.
void RunGameManagerScript::GiveEnemiesTheirBodies(const std::string& file) {
    const std::vector<eng::TemplateRef>& bodies = StageCtlSc->TekiBaseObj;
    for (const StageDataClass& stage : StageCtlSc->StageDatas)
        for (const auto& waveNode : stage.WaveObj) {
            const WaveObjScript* wave = waveNode ? waveNode->GetComponent<WaveObjScript>() : nullptr;
            // An empty wave slot or a node without a WaveObjScript is skipped, whereas a listed
            // enemy with no TekiScript or no matching body stops the loading with an error.
            if (!wave) continue;
            for (size_t i = 0; i < wave->TekiObj.size(); ++i) {
                eng::Node* node = wave->TekiObj[i].Get();
                if (!node) continue;
                const std::string where = waveNode->Name() + "/TekiObj/" + std::to_string(i);
                TekiScript* teki = node->GetComponent<TekiScript>();
                if (!teki) throw eng::ContentError(file, where, "the wave lists '" + node->Name() + "', which has no TekiScript");
                // A negative kind would become a huge size_t, so the single upper-bound test below
                // catches both ends.
                const auto kind = static_cast<size_t>(teki->AreaTekiKind);
                if (kind >= bodies.size() || !bodies[kind])
                    throw eng::ContentError(file, where,
                                            "enemy '" + node->Name() + "' has AreaTekiKind " + std::to_string(kind) +
                                                " but the StageControllerScript's TekiBaseObj has no body there (" +
                                                std::to_string(bodies.size()) + " entries)");
                teki->InitBaseTeki(bodies[kind]);
            }
        }
}

// The enemies' hit-point bars are made now, hidden, once the screen's canvas is up: made when a
// fight begins, they would build a template in the middle of play.
void RunGameManagerScript::PrepareEnemyBars() {
    if (!StageCtlSc) return;
    for (const StageDataClass& stage : StageCtlSc->StageDatas)
        for (const auto& waveNode : stage.WaveObj) {
            const WaveObjScript* wave = waveNode ? waveNode->GetComponent<WaveObjScript>() : nullptr;
            if (!wave) continue;
            for (const auto& node : wave->TekiObj)
                if (TekiScript* teki = node ? node->GetComponent<TekiScript>() : nullptr) teki->PrepareHpBar();
        }
}

void RunGameManagerScript::OnDestroy() {
    // Another run screen may already have put itself in the handle; clearing it without this test
    // would lose that one.
    if (_instance.Get() == this) _instance.Reset();
    status_.Withdraw();
    pools_.Withdraw();
}

void RunGameManagerScript::Start() { FirstFrame(); }

// Leaves the status at BEFORE_RUN. No player exists yet: she is made in StartRun, once Update sees
// GROUND_OK.
void RunGameManagerScript::FirstFrame() {
    eng::World& world = GetWorld();
    PrepareEnemyBars();
    FitDeathBounds();
    if (AdManager* ads = AdManager::Instance(); ads && !ads->InterstitialRequestedFlg) ads->RequestInterstitial();

    AreaGageKind = EN_AREA_GAGE_KIND::INIT;
    SetAreaGagePlayer();
    // The pooler is filled from the stage controller, which Awake has already found or thrown for,
    // so StageCtlSc needs no test here.
    if (MultipleObjectPooler* pooler = MultipleObjectPooler::Instance()) pooler->FillObjectPool(*StageCtlSc);

    nowPoints_ = 0;
    // The guard is updated straight after the direct write to nowPoints_; GameOverFunc calls
    // CheckPointGuard before it reads the score.
    UpdatePointGuard();
    SetPoints(0);

    // The saved scale starts at 1 too, so an UnPause that comes before any Pause leaves game time
    // at normal speed.
    _savedTimeScale = 1;
    TimeScale = 1;
    world.GetTime().timeScale = 1;
    GetStageGCoinNum = GetStageSCoinNum = 0;
    if (HeartObj) HeartObj->SetActive(false);

    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlayBGM(EN_BGM_KIND::BGM_BATTLE);
        sound->SoundMute(PDataMSc->GameData.SoundMute);
    }
    if (FadeSc) FadeSc->GetNode().SetActive(true);
    if (WarrningSc) WarrningSc->GetNode().SetActive(false);

    SetStatus(EN_GAME_STATUS::INIT);
    // PlayerData must be filled first, because the gauge, which starts full, and the hearts are
    // both taken from it below.
    SetPlayerDataFromSave();
    AtkGage = PlayerData.MaxAtkGage;
    pools_.SetPoolData(world, PrePoolObj, "scene \"" + world.Scenes().ActiveSceneName() + "\"", "RunGameManager/PrePoolObj");
    ChangeRunStatus();
    SetHp(PlayerData.HpNum);
    SetHpDraw();
    SetStatus(EN_GAME_STATUS::BEFORE_RUN);
    if (AdManager* ads = AdManager::Instance()) ads->HideBanner();

    // Dividing by three turns the stage number back into an area index: stage 51 is reported as
    // area 17.
    if (auto* services = world.GetSystem<eng::PlatformServices>())
        services->Usage().Record("Play", {{"AreaNo", StageNo / 3}, {"PlayCt", PDataMSc->GameData.PlayCt}});
    if (GameManagerScript* gm = GameManagerScript::Instance())
        gm->BackButtonAction = BackAction("pause", [self = eng::Handle<RunGameManagerScript>(this)] {
            if (self) self->PauseButtonOn();
        });
}

void RunGameManagerScript::SetPlayerDataFromSave() { PDataMSc->SetPlayerData(PlayerData); }

// --- every frame --------------------------------------------------------------------------------

void RunGameManagerScript::FitScreen() {
    // Screens narrower than the reference see more height; wider ones keep scale 1.
    const eng::Vec2 screen = ScreenSize(GetWorld());
    if (screen.x <= 0 || screen.y <= 0) return;  // a minimised window has no shape to fit
    const float a = screen.x / screen.y;
    // At an aspect of 1.42 the scale is 1 / (1.42 / 1.775) = 1.25, so the camera sizes below
    // become 3.75 and 6.25. A wide screen would give less than 1, which max raises to 1.
    const float scale = std::max(1.0f / (a / kReferenceAspect), 1.0f);
    // After a window resize the camera keeps its zoom relative to the new fit.
    if (eng::Camera* cam = MainCamera.Get(); cam && fittedScreen_.x > 0)
        cam->SetOrthographicSize(cam->OrthographicSize() * scale / fittedScale_);
    // Stored only after the camera has been corrected, since that correction divides by the
    // previous scale. Update compares the current screen with fittedScreen_ to notice a resize.
    fittedScreen_ = screen;
    fittedScale_ = scale;
    CameraSizeMin = scale * 3;
    CameraSizeMax = scale * 5;
    if (BGImageMSc) BGImageMSc->GetNode().SetLocalScale({scale, scale, scale});
    if (eng::Camera* cam = MainCamera.Get()) TraceFit("camera", cam->GetNode(), "size", CameraSizeMax, screen);
}

void RunGameManagerScript::FitDeathBounds() {
    // A wider screen shows more of the world to the left and right: she is lost only beyond it.
    const eng::Vec2 screen = ScreenSize(GetWorld());
    if (screen.x <= 0 || screen.y <= 0) return;
    const float k = std::max(screen.x / screen.y / kReferenceAspect, 1.0f);
    if (LevelManager* level = LevelManager::Instance()) {
        // At twice the reference aspect, 3.55, k is 2 and the half-width becomes 18; a narrower
        // screen keeps 9.
        level->DeathBounds.extents.x = k * 9;
        level->DeathBounds.extents.y = 7;
    }
}

void RunGameManagerScript::Update() {
    // FitScreen leaves fittedScreen_ alone while the window has no size, so this test keeps firing
    // until there is a shape to fit.
    if (const eng::Vec2 now = ScreenSize(GetWorld()); now.x != fittedScreen_.x || now.y != fittedScreen_.y) {
        FitScreen();
        FitDeathBounds();  // after a resize too, or a window made wider leaves her dying on screen
    }
    // StartRun makes the player and moves the status on, so the gauges begin to change on a later
    // frame.
    if (Status() == EN_GAME_STATUS::GROUND_OK) {
        StartRun();
        return;
    }
    if (!IsRunning(Status())) return;
    const float dt = GetWorld().GetTime().DeltaTime();

    if (Jumper* player = currentPlayer_.Get()) {
        // Refills by AtkGage1SUp per second of game time and stops at the maximum, so a long frame
        // cannot overfill it.
        if (AtkGage < PlayerData.MaxAtkGage) AtkGage = std::min(AtkGage + PlayerData.AtkGage1SUp * dt, PlayerData.MaxAtkGage);
        PlayerAnimeController* anim = player->PAniCtl.Get();
        // An attack opens only with a full gauge, while follow-up shots through CheckNextAtk need
        // just 100. With a maximum of 300, say, a full gauge pays for three shots, leaving 200,
        // 100 and 0 if refilling is left out.
        if (Status() == EN_GAME_STATUS::RUN && AtkGage >= PlayerData.MaxAtkGage && !player->MutekiAnime_Flg &&
            !(anim && anim->AtkAnimeFlg)) {
            // When CheckHitTeki finds no target nothing is spent and no animation starts, so the
            // gauge stays full and the search is repeated next frame.
            if (NormalGunShoot(0) && anim) anim->Atk1AnimeStart();
        }
    }
    MoveAreaGauge(dt);
}

void RunGameManagerScript::StartRun() {
    StageCtlSc->SetStageNo(StageControllerScript::StageChange::No, StageControllerScript::FirstStage::Yes);
    InstantiateCharacters(true);
    ReleaseAndCollect();
    // The run is set going below without waiting for this fade; the opening story is checked only
    // when its callback arrives.
    if (FadeSc) FadeSc->FadeOut([self = eng::Handle<RunGameManagerScript>(this)](int v) {
        if (self) self->FadeOutEnd(v);
    });
    SetStatus(EN_GAME_STATUS::RUN_START);
    AutoIncrementScore(1);
    if (Jumper* player = currentPlayer_.Get()) player->ChangeStage(false);
    StageCtlSc->StartRoutine(StageCtlSc->StartNextWaveCoroutine(0.1f, AreaNaiStageNo));
    StartZoomOutFunc();
}

// --- status ---------------------------------------------------------------------------------------

int RunGameManagerScript::ReqStageNoToStartWaveNo(int stage_no) const {
    // A number outside the table uses the nearest entry: -1 gives wave 0, and 120 uses entry 98,
    // which is wave 196.
    return StageNoToStartWaveNo[static_cast<size_t>(std::clamp(stage_no, 0, 98))];
}

// --- the girl -------------------------------------------------------------------------------------

void RunGameManagerScript::InstantiateCharacters(bool first_flg) {
    // Without a player template no player is made and currentPlayer_ is left alone, which is one
    // reason its users test it.
    if (!PlayableCharacters) return;
    eng::Vec3 pos{0, 5, 0};
    if (first_flg && StartingPosition) {
        const eng::Vec3 s = StartingPosition->Position();
        // Only x and y are taken from the marker; she is placed at depth 0 whatever its own z is.
        pos = {s.x, s.y, 0};
    } else if (StageCtlSc && StageCtlSc->ZoomOutFlg) {
        pos = {0, 6.3f, 0};
    }
    eng::Node& node = GetWorld().Instantiate(*PlayableCharacters.resource, pos, eng::Quat{}, nullptr);
    Jumper* player = node.GetComponent<Jumper>();
    if (!player) throw eng::ContentError(PlayableCharacters.path + ".json", "", "the player template needs a Jumper on its root");
    player->SetInitialPosition({-7, 0, 0});
    player->SetPlayerData(PlayerData.JumpCt, first_flg);
    currentPlayer_ = player;
    PublishRun();
    // The first placing passes false. A later one passes true, the same slow drop from above that
    // ReStartPosMove asks for.
    player->ChangeStage(!first_flg);
}

void RunGameManagerScript::ForwardTouch(bool down) {
    Jumper* player = currentPlayer_.Get();
    if (!player) return;
    if (!IsTouchForwarded(Status())) return;
    if (down) player->MainActionStart();
    else player->MainActionEnd();
}

void RunGameManagerScript::TouchDown() { ForwardTouch(true); }
void RunGameManagerScript::TouchUp() { ForwardTouch(false); }

bool RunGameManagerScript::NormalGunShoot(int atk_no) {
    Teki_Go.Reset();
    Jumper* player = currentPlayer_.Get();
    if (!player || !player->CheckHitTeki(Teki_Go, Hit_Pos)) return false;
    // The cost is taken without a check, so callers must look at the gauge first: Update wants it
    // full and CheckNextAtk wants at least 100. It comes after the target test, so a failed search
    // costs nothing.
    AtkGage -= 100;
    if (eng::Node* teki = Teki_Go.Get()) player->HitTekiAction(*teki, atk_no);
    player->CreatePlayerTama(atk_no);
    return true;
}

bool RunGameManagerScript::CheckNextAtk(int atk_no) {
    Jumper* player = currentPlayer_.Get();
    // NormalGunShoot has to stay last in this chain because it spends gauge and fires; the
    // conditions before it keep that from happening at the wrong time.
    return AtkGage >= 100 && Status() == EN_GAME_STATUS::RUN && player && !player->MutekiAnime_Flg && NormalGunShoot(atk_no);
}

// Begins close in and off centre, holds for one second, then moves to the centre while widening
// over another second. On a screen of the reference shape the size goes from 3 to 5. The camera
// keeps its own z throughout.
void RunGameManagerScript::StartZoomOutFunc() {
    eng::Camera* cam = MainCamera.Get();
    if (!cam) return;
    auto& tweens = GetWorld().Tweens();
    cam->GetNode().SetLocalPosition({-3.68f, -1.4f, cam->GetNode().LocalPosition().z});
    tweens.LocalMove(cam->GetNode(), {0, 0, cam->GetNode().LocalPosition().z}, 1.0f, {.delay = 1.0f});
    cam->SetOrthographicSize(CameraSizeMin);
    tweens.OrthoSize(MainCamera, CameraSizeMax, 1.0f, {.delay = 1.0f});
}

// --- opening fade and story -----------------------------------------------------------------------

void RunGameManagerScript::FadeOutEnd(int) {
    if (FadeSc) FadeSc->GetNode().SetActive(false);
    CheckHatuStageStory();
}

void RunGameManagerScript::CheckHatuStageStory() {
    // State 0 shows story 0 and stays 0 until a normal run ends, when GameOverFunc makes it 1.
    // State 2 tries story 2 and becomes -1 at once, whether or not the dialog opened, so that
    // story is tried only once.
    GameDataClass& data = PDataMSc->GameData;
    // The run waits only for a dialog that opened: a refused or missing one would never end it.
    if (data.TutorialSt == 0) {
        // Pause(false) stops time without opening the pause dialog; StoryEnd starts it again.
        if (CreateStory(0)) Pause(false);
    } else if (data.TutorialSt == 2) {
        if (CreateStory(2)) Pause(false);
        data.TutorialSt = -1;
    }
}

bool RunGameManagerScript::CreateStory(int story_no) {
    if (!PreStoryObj) {
        eng::Log::Dev("story dialog template missing: story ", story_no, " not shown");
        return false;
    }
    eng::Node& dialog = GetWorld().Instantiate(*PreStoryObj.resource, DialogCanvasObj.Get());
    auto* story = dialog.GetComponent<StageStartStoryScript>();
    if (!story) throw eng::ContentError(PreStoryObj.path + ".json", "", "the story dialog needs a StageStartStoryScript");
    // An open dialog holds the back key itself (skip, then tap).
    if (!story->SetStoryData(story_no, story_no, GetNode(), true)) {
        GetWorld().Destroy(dialog);  // the back key keeps pausing the run
        return false;
    }
    return true;
}

void RunGameManagerScript::StoryEnd() {
    // Cleaning up before UnPause lets its cost fall while the run is still stopped.
    ReleaseAndCollect();
    UnPause();
    if (GameManagerScript* gm = GameManagerScript::Instance())
        gm->BackButtonAction = BackAction("pause", [self = eng::Handle<RunGameManagerScript>(this)] {
            if (self) self->PauseButtonOn();
        });
}

void RunGameManagerScript::ReleaseAndCollect() {
    // Callers reach this at breaks in play: as the run starts, when a story ends, between stages
    // and before the next scene. A call during play would risk a visible hitch.
    GetWorld().GetResources().ReleaseUnreferenced();
    GetWorld().CollectGarbage();
    GetWorld().CollectGarbage();
}

// --- pause ----------------------------------------------------------------------------------------

void RunGameManagerScript::PauseButtonOn() {
    if (!IsRunning(Status())) return;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(EN_SE_SYSTEM::SE_PIKO_OK);
    // While this flag is set, ResumeDialogAllowed refuses to open a dialog over the paused run;
    // UnPause clears it.
    PDataMSc->RunPauseFlg = true;
    Pause(true);
}

void RunGameManagerScript::Pause(bool pause_view) {
    RunGameManagerScript* self = Instance();
    if (!self) return;
    eng::Time& time = GetWorld().GetTime();
    // The call is a toggle: if game time is already stopped it resumes instead, and the pause
    // dialog relies on this to close. Calling it twice therefore does not keep the run paused.
    if (time.timeScale <= 0) {
        self->UnPause();
        return;
    }
    self->_savedTimeScale = time.timeScale;
    time.timeScale = 0;
    self->status_.Pause();
    if (pause_view && PrePauseObj) {
        eng::Node& dialog = GetWorld().Instantiate(*PrePauseObj.resource, DialogCanvasObj.Get());
        // The back key invokes the dialog's own TapEvent, so closing by key and closing by touch
        // take the same path, sound and back-key reset included.
        if (GameManagerScript* gm = GameManagerScript::Instance())
            gm->BackButtonAction = BackAction("resume", [d = eng::Handle<eng::Node>(dialog)] {
                if (d) eng::InvokeOperation(*d, "TapEvent");
            });
    }
}

void RunGameManagerScript::UnPause() {
    RunGameManagerScript* self = Instance();
    if (!self) return;
    GetWorld().GetTime().timeScale = self->_savedTimeScale;
    self->status_.Resume();  // to the status before the pause, or the one asked for meanwhile
    if (self->PDataMSc) self->PDataMSc->RunPauseFlg = false;
}

void RunGameManagerScript::SetTimeScale(float s) {
    _savedTimeScale = GetWorld().GetTime().timeScale;
    GetWorld().GetTime().timeScale = s;
}

void RunGameManagerScript::ResetTimeScale() { GetWorld().GetTime().timeScale = _savedTimeScale; }

// --- stage change ---------------------------------------------------------------------------------

void RunGameManagerScript::NextStage() { StageChangeCoroutine(); }

// Nothing is awaited here. The rest of the change happens in StageChangeFadeBlack, called by the
// fade when there is one and directly when there is not.
void RunGameManagerScript::StageChangeCoroutine() {
    if (GameStatus_GameOver()) return;
    GetStageGCoinNum = GetStageSCoinNum = 0;
    SetStatus(EN_GAME_STATUS::STAGE_CHANGE_INIT);
    if (!FadeSc) {
        StageChangeFadeBlack(1);
        return;
    }
    FadeSc->GetNode().SetActive(true);
    FadeSc->FadeBlack([self = eng::Handle<RunGameManagerScript>(this)](int v) {
        if (self) self->StageChangeFadeBlack(v);
    });
}

void RunGameManagerScript::StageChangeFadeBlack(int) {
    SetStatus(EN_GAME_STATUS::STAGE_CHANGE);
    // AreaNaiStageNo counts stages within the area from 0. With three entries in StageDatas, index
    // 2 is the last, as 2 + 1 >= 3, and the run ends as a cleared area; index 1 goes on to the
    // next stage.
    if (AreaNaiStageNo + 1 >= static_cast<int>(StageCtlSc->StageDatas.size())) {
        StageNo += 1;
        PublishRun();
        PDataMSc->StageClearFlg = true;
        // After the increment StageNo equals the number of stages done. With 6 stored as cleared,
        // finishing the stage numbered 8 makes it 9, and 6 < 9 marks new progress; replaying an
        // area already cleared does not.
        PDataMSc->ResultNextAreaFlg = PDataMSc->GameData.StageClearNo < StageNo;
        GameOverFunc(true);
        return;
    }
    ReleaseAndCollect();
    if (GameStatus_GameOver()) return;
    // The old waves and pooled objects are switched off before SetStageNo turns to the next stage,
    // so nothing the new stage brings up is caught by the clearing.
    StageCtlSc->NotActiveOldWaveObj();
    if (eng::Node* base = BaseGroundObj.Get()) {
        const eng::Vec3 p = base->Position();
        base->SetPosition({-7.9f, p.y, p.z});
        base->SetActive(true);
    }
    if (MultipleObjectPooler* pooler = MultiPooler.Get()) pooler->AllPoolObject_NotActive();
    // Both counters move together: StageNo runs on across areas, while AreaNaiStageNo is the index
    // into this area's StageDatas.
    StageNo += 1;
    AreaNaiStageNo += 1;
    PublishRun();
    eng::Trace::Event("stage", "no", StageNo, "areanai", AreaNaiStageNo);
    StageCtlSc->SetStageNo(StageControllerScript::StageChange::Yes, StageControllerScript::FirstStage::No);
    ChangeRunStatus();
    Jumper* player = currentPlayer_.Get();
    if (player) player->ChangeStage(false);
    ViewHeartObj();
    if (player && StartingPosition) {
        player->GetNode().SetPosition(StartingPosition->Position());
        player->SetJumpMaxY(Jumper::kNoJumpMaxY, Jumper::JumpMaxYMode::Force);
    }
    if (FadeSc) FadeSc->FadeOut([fade = FadeSc](int) {
        if (fade) fade->GetNode().SetActive(false);  // StageChangeFadeOut
    });
    // From here the stage starts as in StartRun, with RUN_START set and then the wave routine for
    // the current index. The player is kept from the stage before, so she has only been moved.
    SetStatus(EN_GAME_STATUS::RUN_START);
    StageCtlSc->StartRoutine(StageCtlSc->StartNextWaveCoroutine(0.1f, AreaNaiStageNo));
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayBGM(EN_BGM_KIND::BGM_BATTLE);
}

// --- hearts lost ----------------------------------------------------------------------------------

void RunGameManagerScript::KillCharacter(Jumper& player, bool otita_flg) {
    // During the run a loss becomes a routine, because a hit is spread over two frames. After the
    // run has ended a fall only calls Die, and a hit does nothing.
    if (!GameStatus_GameOver()) {
        StartRoutine(KillCharacterCo(&player, otita_flg));
        return;
    }
    if (otita_flg) player.Die();  // fell out after the run ended
}

// Three cases follow. A hit on the last heart ends the run with her left in place; a hit with
// hearts to spare protects her first and takes the heart a frame later; a fall puts her back at
// the start or, on the last heart, out of sight.
eng::Routine RunGameManagerScript::KillCharacterCo(eng::Handle<Jumper> player, bool otita_flg) {
    if (!IsRunning(Status()) || !player || player->Muteki_Flg) co_return;
    // Where she was and how many jumps she had left tell a dodge that failed from one never tried.
    eng::Trace::Event("heart", "lost", otita_flg ? "fall" : "hit", "y", player->GetNode().Position().y, "jumps",
                      player->JumpsLeft());
    SoundManager* sound = SoundManager::Instance();
    if (sound) sound->PlaySE(EN_SE_SYSTEM::SE_DIE);
    if (currentHp_ <= 1 && !otita_flg) {
        player->SetDieFlg(true);
        for (const auto& aura : {player->BlueOuraObj, player->RedOuraObj, player->YellowOuraObj})
            if (aura) aura->SetActive(false);
        AllCharactersAreDead(false);
        player->SSAnimeOnOff(true);
        co_return;
    }
    if (!otita_flg) {
        player->ResetGravity();
        player->ResetJumpNum();
        // Protection is set before the wait, so another hit arriving before the heart is taken
        // finds Muteki_Flg set and costs nothing more.
        player->SetMutekiFlg(true);
        player->SetMutekiAnimeFlg(true);
        player->MutekiTime = kMutekiSeconds;
        player->PlayerAtariHantei(false);
        co_await eng::NextFrame();
        AllCharactersAreDead(false);
        co_return;
    }
    // Read beforehand because the next call lowers currentHp_. A fall with 2 hearts leaves 1, and
    // testing afterwards would send her out of sight although the run goes on.
    const int hp = currentHp_;
    AllCharactersAreDead(true);
    if (hp <= 1 && player) player->GetNode().SetPosition({-100, 100, 0});  // out of sight
}

void RunGameManagerScript::AllCharactersAreDead(bool otita_flg) {
    // The branch looks at the hearts held before this loss, which is taken at the end: 2 means the
    // run goes on with 1, and 1 means it is over.
    if (currentHp_ > 1) {
        // Only a fall moves and protects her here; after a hit she stays where she was, and
        // KillCharacterCo has protected her already.
        if (otita_flg) {
            GetWorld().CollectGarbage();
            ReStartPosMove();
            if (Jumper* player = currentPlayer_.Get()) {
                player->SetMutekiFlg(true);
                player->MutekiTime = kMutekiSeconds;
                player->PlayerAtariHantei(false);
            }
        }
        StartRoutine(DieEnshutu());
    } else {
        if (PDataMSc) PDataMSc->StageClearFlg = false;
        GameOverFunc(false);
    }
    ChangeHp(-1);
}

void RunGameManagerScript::ReStartPosMove() {
    Jumper* player = currentPlayer_.Get();
    if (!player) return;
    player->GetNode().SetPosition({-7, 5, 0});
    player->SetInitialPosition({-7, 0, 0});
    player->SetPlayerData(PlayerData.JumpCt, false);
    player->ChangeStage(true);  // she drops back in slowly from above
}

// Also played by GameOverFunc, for a cleared area as well as a loss. The handle is tested again
// after the wait because the object may have gone in the meantime.
eng::Routine RunGameManagerScript::DieEnshutu() {
    if (DamageObj) DamageObj->SetActive(true);
    co_await eng::WaitSeconds(0.3f);
    if (DamageObj) DamageObj->SetActive(false);
}

// --- end of the run -------------------------------------------------------------------------------

void RunGameManagerScript::GameOverFunc(bool area_clear) {
    // Only the first end of a run counts. A second pass would add another play, save again and
    // start a second scene change.
    if (GameStatus_GameOver()) {
        eng::Log::Dev("ゲームオーバーが２回きてるよ。今までなら問題が起こっている");
        return;
    }
    ChangeHp(-10);
    SetStatus(EN_GAME_STATUS::GAMEOVER);
    AllStageObjectStop();
    StartRoutine(DieEnshutu());
    if (!PDataMSc) return;  // a bare manager in a component test

    GameDataClass& data = PDataMSc->GameData;
    // Only normal runs bank points and move the tutorial and review counters. A cleared challenge
    // instead stores its level plus one in its own slot, so clearing level 0 stores 1; levels
    // above 2 and numbers outside the list store nothing.
    if (ChallengeNo == -1) {
        CheckPointGuard();
        // The score is unsigned and MaxPoint signed: a negative stored best counts as 0 in the
        // comparison, and a score above INT64_MAX is stored as INT64_MAX.
        if (nowPoints_ > static_cast<uint64_t>(std::max<int64_t>(data.MaxPoint, 0)))
            data.MaxPoint = static_cast<int64_t>(std::min<uint64_t>(nowPoints_, INT64_MAX));
        PDataMSc->KonkaiPoint = nowPoints_;
        PDataMSc->AddPoint(Decimal::FromUInt(nowPoints_));
        PDataMSc->KonkaiClearStageNo = StageNo;
        // A run that ends in tutorial state 0 moves it to 1 and leaves ReviewCt alone; other
        // normal runs count ReviewCt down and stop at 0.
        if (data.TutorialSt == 0) data.TutorialSt = 1;
        else if (data.ReviewCt > 0) data.ReviewCt -= 1;
    } else if (area_clear && ChallengeLv <= 2 && data.ChStageClearNo &&
               ChallengeNo < static_cast<int>(data.ChStageClearNo->size())) {
        (*data.ChStageClearNo)[static_cast<size_t>(ChallengeNo)] = ChallengeLv + 1;
    }
    // Raised before SaveData so that the saved count includes this run; ChangeGamenCoroutine later
    // uses it to space out the ads.
    data.PlayCt += 1;
    PDataMSc->SaveData();
    PDataMSc->AreaClearFlg = area_clear;
    eng::Trace::Event("gameover", "areaclear", area_clear, "stage", StageNo, "points", nowPoints_, "hp", currentHp_);

    // Kept in a member because the fade and ad decisions are made in routines that run after this
    // method has returned.
    areaClearOnExit_ = area_clear;
    // Normal runs go to the result scene and challenges to the title. A cleared area comes here
    // from the stage-change fade and waits 0.5 seconds, while a loss leaves 2 seconds before the
    // change begins.
    StartRoutine(ChangeGameGamen(ChallengeNo == -1 ? "ResultScene" : "TitleScene", area_clear ? 0.5f : 2.0f));
}

void RunGameManagerScript::AllStageObjectStop() {
    if (MultipleObjectPooler* pooler = MultiPooler.Get()) pooler->AllPoolObject_MoveStop();
    if (BGImageManagerScript* bg = BGImageMSc.Get()) bg->StopBackGround();
}

// The name is taken by value because the routine outlives the call; a reference to the caller's
// temporary string would dangle after the first wait.
eng::Routine RunGameManagerScript::ChangeGameGamen(std::string scene_name, float wait_time) {
    co_await eng::WaitSeconds(wait_time);
    nextScene_ = scene_name;
    Async = GetWorld().Scenes().LoadSceneAsync(scene_name);
    // Loading goes on while the old scene is still showing. Activation is held back until
    // ChangeGamenCoroutine allows it, or the new scene could cut in before the fade and the ad are
    // over.
    Async->SetAllowSceneActivation(false);
    co_await eng::NextFrame();
    if (areaClearOnExit_ || !FadeSc) {
        FadeBlackCallBack(1);  // the screen is black already
        co_return;
    }
    FadeSc->GetNode().SetActive(true);
    FadeSc->FadeBlack([self = eng::Handle<RunGameManagerScript>(this)](int v) {
        if (self) self->FadeBlackCallBack(v);
    });
}

void RunGameManagerScript::FadeBlackCallBack(int) {
    SetStatus(EN_GAME_STATUS::GAME_END);
    ReleaseAndCollect();
    StartRoutine(ChangeGamenCoroutine());
}

// Waits for the held-back scene to be nearly loaded, shows an ad if one is due, and only then lets
// the scene in. The loop ends at 0.899 rather than 1, with activation still held.
eng::Routine RunGameManagerScript::ChangeGamenCoroutine() {
    while (Async && Async->Progress() < 0.899f) co_await eng::NextFrame();
    AdManager* ads = AdManager::Instance();
    const uint64_t playCt = PDataMSc->GameData.PlayCt;
    bool waitAd = false;
    if (ads) {
        // GameOverFunc has already counted this run, so counting from 0 an ad is tried after runs
        // 4, 8 and 12. The order of the tests matters, as ShowInterstitial is called only when one
        // is due. A challenge tries one whenever it was not cleared.
        if (ChallengeNo == -1) waitAd = playCt != 0 && playCt % 4 == 0 && ads->ShowInterstitial();
        else waitAd = !areaClearOnExit_ && ads->ShowInterstitial();
    }
    if (waitAd) {
        // Waiting on a handle rather than the raw pointer lets the scene change go on if the ad
        // manager disappears, instead of reading a dead object.
        eng::Handle<AdManager> h = ads;
        co_await eng::WaitUntil([h] { return !h || h->InterstitialCloseFlg; });
    }
    if (Async) AllowActivation(GetWorld(), *Async);
}

}  // namespace kz
