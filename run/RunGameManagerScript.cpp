#include "run/RunGameManagerScript.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "ads/AdManager.h"
#include "audio/SoundManager.h"
#include "common/EN_BGM_KIND.h"
#include "common/EN_GAMEN_ST.h"
#include "common/EN_SE_SYSTEM.h"
#include "data/Decimal.h"
#include "data/PlayerDataManagerScript.h"
#include "engine/core/ContentError.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/Trace.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Label.h"
#include "player/Jumper.h"
#include "player/PlayerAnimeController.h"
#include "run/GameManagerScript.h"
#include "run/LevelManager.h"
#include "run/WarrningScript.h"
#include "screens/FadeCanvasScript.h"
#include "screens/StageStartStoryScript.h"
#include "world/BGImageManagerScript.h"
#include "world/MultipleObjectPooler.h"
#include "world/PoolScript.h"
#include "world/StageControllerScript.h"

namespace kz {

namespace {

constexpr float kReferenceAspect = 1.775f;
constexpr float kDefaultScreenW = 1136, kDefaultScreenH = 640;
constexpr float kMutekiSeconds = 1.5f;
constexpr int kNormalAreaCount = 32;
constexpr int kChallengeFirstArea = 16;

constexpr float kTekiPosXValues[11] = {-20, -16, -13, 2, 3.5f, 5, 6.5f, 8, 12, 16, 20};
// The first entry is -17 like the last.
constexpr float kTekiPosYValues[13] = {-17, 12, 7, 3, 2, 1.5f, 1, 0, -0.5f, -1, -7, -12, -17};

const char* StatusName(EN_GAME_STATUS s) {
    switch (s) {
        case EN_GAME_STATUS::INIT: return "INIT";
        case EN_GAME_STATUS::BEFORE_RUN: return "BEFORE_RUN";
        case EN_GAME_STATUS::GROUND_OK: return "GROUND_OK";
        case EN_GAME_STATUS::RUN_START: return "RUN_START";
        case EN_GAME_STATUS::RUN: return "RUN";
        case EN_GAME_STATUS::RUN_END: return "RUN_END";
        case EN_GAME_STATUS::STAGE_CHANGE_INIT: return "STAGE_CHANGE_INIT";
        case EN_GAME_STATUS::STAGE_CHANGE: return "STAGE_CHANGE";
        case EN_GAME_STATUS::PAUSE: return "PAUSE";
        case EN_GAME_STATUS::GAMEOVER: return "GAMEOVER";
        case EN_GAME_STATUS::GAME_END: return "GAME_END";
    }
    return "?";
}

bool IsRunning(EN_GAME_STATUS s) {
    return s == EN_GAME_STATUS::RUN_START || s == EN_GAME_STATUS::RUN || s == EN_GAME_STATUS::RUN_END;
}

// "{0:#,##0}": whole number, digits grouped in threes.
void FormatPoints(uint64_t v, std::string& out) {
    char digits[24];
    const int n = std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(v));
    out.clear();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
}

// The guard is a scrambled copy: memory edited in one place only no longer matches.
constexpr uint64_t kGuardKey = 0x5DEECE66D1234ABCull;
uint64_t Guard(uint64_t v) { return (v ^ kGuardKey) * 0x9E3779B97F4A7C15ull; }

eng::Vec2 ScreenSize(eng::World& world) {
    if (const auto* r = world.GetSystem<eng::Renderer>()) {
        const eng::Vec2 s = r->OutputSize();
        if (s.x > 0 && s.y > 0) return s;
    }
    return {kDefaultScreenW, kDefaultScreenH};
}

}  // namespace

// --- creation and first frame -------------------------------------------------------------------

Jumper* RunGameManagerScript::CurrentPlayableCharacters() const { return currentPlayer_.Get(); }

void RunGameManagerScript::Awake() {
    for (int i = 0; i < 11; ++i) TekiPosX[i] = kTekiPosXValues[i];
    for (int i = 0; i < 13; ++i) TekiPosY[i] = kTekiPosYValues[i];
    for (int i = 0; i < 99; ++i) StageNoToStartWaveNo[i] = 2 * i;
    for (int i = 0; i < kAreaObjNameCount; ++i) AreaObjNames[i] = "Area" + std::to_string(i + 1) + "Obj";
    _instance = this;
    if (TestBareFlg) return;

    // Screens narrower than the reference see more height; wider ones keep scale 1.
    const eng::Vec2 screen = ScreenSize(GetWorld());
    const float a = screen.x / screen.y;
    const float scale = std::max(1.0f / (a / kReferenceAspect), 1.0f);
    CameraSizeMin = scale * 3;
    CameraSizeMax = scale * 5;
    if (BGImageMSc) BGImageMSc->GetNode().SetLocalScale({scale, scale, scale});

    PDataMSc = PlayerDataManagerScript::Instance();
    if (!PDataMSc)
        throw eng::ContentError("scene \"" + GetWorld().Scenes().ActiveSceneName() + "\"", "RunGameManager",
                                "the run screen needs the player-data manager (PlayerDataManagerScript)");
    ChallengeNo = PDataMSc->ChallengeNo;
    ChallengeLv = PDataMSc->ChallengeLv;

    int area = 0;
    if (ChallengeNo == -1) {
        area = std::min(PDataMSc->GameData.StageClearNo, 95) / 3;
        area = std::clamp(area, 0, kNormalAreaCount - 1);
        StageNo = area * 3;
    } else {
        area = ChallengeNo + kChallengeFirstArea;
        StageNo = ChallengeNo * 3 + 48;
    }
    AreaNaiStageNo = 0;

    const std::string path = "AreaData/" + AreaObjNames[area];
    AreaObjct = {path, GetWorld().GetResources().Load<eng::Template>(path)};
    eng::Node& areaNode = GetWorld().Instantiate(*AreaObjct.resource, eng::Vec3{0, 0, 0}, eng::Quat{}, nullptr);
    StageCtlSc = areaNode.GetComponent<StageControllerScript>();
    if (!StageCtlSc) throw eng::ContentError(path + ".json", "", "an area template needs a StageControllerScript on its root");
    eng::Trace::Event("area", "path", path, "stage", StageNo);
    // The big enemies of the waves receive their bodies here once the enemies exist.

    if (GameManagerScript* gm = GameManagerScript::Instance()) gm->GamenStatus = EN_GAMEN_ST::BATTLE;
}

void RunGameManagerScript::OnDestroy() {
    if (_instance.Get() == this) _instance.Reset();
}

void RunGameManagerScript::Start() {
    if (TestBareFlg) return;
    FirstFrame();
}

void RunGameManagerScript::FirstFrame() {
    eng::World& world = GetWorld();
    const eng::Vec2 screen = ScreenSize(world);
    const float k = std::max(screen.x / screen.y / kReferenceAspect, 1.0f);
    if (LevelManager* level = LevelManager::Instance()) {
        level->DeathBounds.extents.x = k * 9;
        level->DeathBounds.extents.y = 7;
    }
    if (AdManager* ads = AdManager::Instance(); ads && !ads->InterstitialRequestedFlg) ads->RequestInterstitial();

    AreaGageKind = EN_AREA_GAGE_KIND::INIT;
    SetAreaGagePlayer();
    if (MultipleObjectPooler* pooler = MultipleObjectPooler::Instance()) pooler->FillObjectPool(*StageCtlSc);

    nowPoints_ = 0;
    UpdatePointGuard();
    SetPoints(0);

    _savedTimeScale = 1;
    TimeScale = 1;
    world.GetTime().timeScale = 1;
    GetStageGCoinNum = GetStageSCoinNum = 0;
    if (HeartObj) HeartObj->SetActive(false);

    if (SoundManager* sound = SoundManager::Instance()) {
        sound->NowPlayBGM = EN_BGM_KIND::BGM_BATTLE;
        sound->PlayBGM(EN_BGM_KIND::BGM_BATTLE);
        sound->SoundMute(PDataMSc->GameData.SoundMute);
    }
    if (FadeSc) FadeSc->GetNode().SetActive(true);
    if (WarrningSc) WarrningSc->GetNode().SetActive(false);

    SetStatus(EN_GAME_STATUS::INIT);
    SetPlayerDataFromSave();
    AtkGage = PlayerData.MaxAtkGage;
    SetPoolData();
    ChangeRunStatus();
    SetHp(PlayerData.HpNum);
    SetHpDraw();
    SetStatus(EN_GAME_STATUS::BEFORE_RUN);
    if (AdManager* ads = AdManager::Instance()) ads->HideBanner();

    if (auto* services = world.GetSystem<eng::PlatformServices>())
        services->Usage().Record("Play", {{"AreaNo", StageNo / 3}, {"PlayCt", PDataMSc->GameData.PlayCt}});
    if (GameManagerScript* gm = GameManagerScript::Instance())
        gm->BackButtonAction = [self = eng::Handle<RunGameManagerScript>(this)] {
            if (self) self->PauseButtonOn();
        };
}

void RunGameManagerScript::SetPlayerDataFromSave() { PDataMSc->SetPlayerData(PlayerData); }

void RunGameManagerScript::SetPoolData() {
    eng::World& world = GetWorld();
    for (size_t i = 0; i < kPoolObjCount; ++i) {
        if (!PrePoolObj[i])
            throw eng::ContentError("scene \"" + world.Scenes().ActiveSceneName() + "\"",
                                    "RunGameManager/PrePoolObj/" + std::to_string(i), "every pool template must be set");
        const PoolSize& size = kPoolSizes[i];
        PlayerPoolObj[i] = &PoolScript::GetObjectPool(world, PrePoolObj[i], size.maxCount, size.prepareCount, size.interval);
    }
    // Pre-take every copy now, off screen to the left; each switches itself off and is free again.
    auto take = [this](EN_POOL_OBJ pool, int count) {
        PoolScript* p = PlayerPoolObj[static_cast<size_t>(pool)].Get();
        for (int n = 0; n < count && p; ++n)
            if (eng::Node* copy = p->GetInstance()) copy->SetPosition({-20, 0, 0});
    };
    using P = EN_POOL_OBJ;
    take(P::COIN_GET_PA, 30);
    for (int r = 0; r < 30; ++r) {
        take(P::HIT_PA, 1);
        take(P::HIT2_PA, 1);
        take(P::HIT3_PA, 1);
    }
    take(P::COIN_BRONZE, 50);
    take(P::COIN_SILVER, 15);
    take(P::COIN_GOLD, 5);
    for (int r = 0; r < 10; ++r) {
        take(P::MIKIRI_PA, 1);
        take(P::TEKI_DIE, 1);
    }
    for (int r = 0; r < 2; ++r) {
        take(P::ITEM_GET, 1);
        take(P::RENGEKI_ITEM, 1);
        take(P::HANI_ZANGEKI_ITEM, 1);
        take(P::BOSS_DIE, 1);
    }
    take(P::HEAL, 1);
}

// --- every frame --------------------------------------------------------------------------------

void RunGameManagerScript::Update() {
    if (TestBareFlg) return;
    if (status_ == EN_GAME_STATUS::GROUND_OK) {
        StartRun();
        return;
    }
    if (!IsRunning(status_)) return;
    const float dt = GetWorld().GetTime().DeltaTime();

    if (Jumper* player = currentPlayer_.Get()) {
        if (AtkGage < PlayerData.MaxAtkGage) AtkGage = std::min(AtkGage + PlayerData.AtkGage1SUp * dt, PlayerData.MaxAtkGage);
        PlayerAnimeController* anim = player->PAniCtl.Get();
        if (status_ == EN_GAME_STATUS::RUN && AtkGage >= PlayerData.MaxAtkGage && !player->MutekiAnime_Flg &&
            !(anim && anim->AtkAnimeFlg)) {
            if (NormalGunShoot(0) && anim) anim->Atk1AnimeStart();
        }
    }
    MoveAreaGauge(dt);
}

void RunGameManagerScript::StartRun() {
    StageCtlSc->SetStageNo(false, true);
    InstantiateCharacters(true);
    ReleaseAndCollect();
    if (FadeSc) FadeSc->FadeOut([self = eng::Handle<RunGameManagerScript>(this)](int v) {
        if (self) self->FadeOutEnd(v);
    });
    SetStatus(EN_GAME_STATUS::RUN_START);
    AutoIncrementScore(1);
    if (Jumper* player = currentPlayer_.Get()) player->ChangeStage(false);
    StageCtlSc->StartRoutine(StageCtlSc->StartNextWaveCoroutine(0.1f, AreaNaiStageNo));
    StartZoomOutFunc();
}

void RunGameManagerScript::MoveAreaGauge(float dt) {
    const int kind = static_cast<int>(AreaGageKind);
    if (kind == 0) return;
    if (kind % 2 == 1 && kind <= 11) {
        AreaGageCt = std::max(AreaGageCt - dt, 0.0f);
        SetAreaGagePlayer();
    } else {
        AreaGageCt += dt;  // how long the mid-boss or boss has been fought
    }
}

// --- status ---------------------------------------------------------------------------------------

void RunGameManagerScript::SetStatus(EN_GAME_STATUS st) {
    const bool accepted = status_ < EN_GAME_STATUS::GAMEOVER ||
                          (st == EN_GAME_STATUS::GAME_END && status_ == EN_GAME_STATUS::GAMEOVER);
    if (!accepted) return;
    if (st != status_) eng::Trace::Event("status", "from", StatusName(status_), "to", StatusName(st));
    status_ = st;
}

bool RunGameManagerScript::CheckHaikeiMove() const {
    return IsRunning(status_) || status_ == EN_GAME_STATUS::STAGE_CHANGE_INIT || status_ == EN_GAME_STATUS::STAGE_CHANGE;
}

int RunGameManagerScript::ReqStageNoToStartWaveNo(int stage_no) const {
    return StageNoToStartWaveNo[static_cast<size_t>(std::clamp(stage_no, 0, 98))];
}

// --- the girl -------------------------------------------------------------------------------------

void RunGameManagerScript::InstantiateCharacters(bool first_flg) {
    if (!PlayableCharacters) return;
    eng::Vec3 pos{0, 5, 0};
    if (first_flg && StartingPosition) {
        const eng::Vec3 s = StartingPosition->Position();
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
    player->ChangeStage(!first_flg);
}

void RunGameManagerScript::ForwardTouch(bool down) {
    Jumper* player = currentPlayer_.Get();
    if (!player) return;
    if (!IsRunning(status_) && status_ != EN_GAME_STATUS::STAGE_CHANGE_INIT) return;
    if (down) player->MainActionStart();
    else player->MainActionEnd();
}

void RunGameManagerScript::TouchDown() { ForwardTouch(true); }
void RunGameManagerScript::TouchUp() { ForwardTouch(false); }

bool RunGameManagerScript::NormalGunShoot(int atk_no) {
    Teki_Go.Reset();
    Jumper* player = currentPlayer_.Get();
    if (!player || !player->CheckHitTeki(Teki_Go, Hit_Pos)) return false;
    AtkGage -= 100;
    if (eng::Node* teki = Teki_Go.Get()) player->HitTekiAction(*teki, atk_no);
    player->CreatePlayerTama(atk_no);
    return true;
}

bool RunGameManagerScript::CheckNextAtk(int atk_no) {
    Jumper* player = currentPlayer_.Get();
    return AtkGage >= 100 && status_ == EN_GAME_STATUS::RUN && player && !player->MutekiAnime_Flg && NormalGunShoot(atk_no);
}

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
    GameDataClass& data = PDataMSc->GameData;
    if (data.TutorialSt == 0) {
        CreateStory(0);
        Pause(false);
    } else if (data.TutorialSt == 2) {
        CreateStory(2);
        Pause(false);
        data.TutorialSt = -1;
    }
}

void RunGameManagerScript::CreateStory(int story_no) {
    if (!PreStoryObj) return;
    eng::Node& dialog = GetWorld().Instantiate(*PreStoryObj.resource, DialogCanvasObj.Get());
    auto* story = dialog.GetComponent<StageStartStoryScript>();
    if (!story) throw eng::ContentError(PreStoryObj.path + ".json", "", "the story dialog needs a StageStartStoryScript");
    const bool shown = story->SetStoryData(story_no, story_no, GetNode(), true);
    if (GameManagerScript* gm = GameManagerScript::Instance())
        gm->BackButtonAction = [h = eng::Handle<StageStartStoryScript>(story)] {
            if (h) h->SkipButtonOn();
        };
    if (!shown) GetWorld().Destroy(dialog);
}

void RunGameManagerScript::StoryEnd() {
    ReleaseAndCollect();
    UnPause();
    if (GameManagerScript* gm = GameManagerScript::Instance())
        gm->BackButtonAction = [self = eng::Handle<RunGameManagerScript>(this)] {
            if (self) self->PauseButtonOn();
        };
}

void RunGameManagerScript::ReleaseAndCollect() {
    GetWorld().GetResources().ReleaseUnreferenced();
    GetWorld().CollectGarbage();
    GetWorld().CollectGarbage();
}

// --- pause ----------------------------------------------------------------------------------------

void RunGameManagerScript::PauseButtonOn() {
    if (!IsRunning(status_)) return;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(EN_SE_SYSTEM::SE_PIKO_OK);
    PDataMSc->RunPauseFlg = true;
    Pause(true);
}

void RunGameManagerScript::Pause(bool pause_view) {
    RunGameManagerScript* self = Instance();
    if (!self) return;
    eng::Time& time = GetWorld().GetTime();
    if (time.timeScale <= 0) {
        self->UnPause();
        return;
    }
    self->_savedTimeScale = time.timeScale;
    time.timeScale = 0;
    self->_statusBeforePause = self->status_;
    self->SetStatus(EN_GAME_STATUS::PAUSE);
    if (pause_view && PrePauseObj) {
        eng::Node& dialog = GetWorld().Instantiate(*PrePauseObj.resource, DialogCanvasObj.Get());
        if (GameManagerScript* gm = GameManagerScript::Instance())
            gm->BackButtonAction = [d = eng::Handle<eng::Node>(dialog)] {
                if (d) eng::InvokeOperation(*d, "TapEvent");
            };
    }
}

void RunGameManagerScript::UnPause() {
    RunGameManagerScript* self = Instance();
    if (!self) return;
    GetWorld().GetTime().timeScale = self->_savedTimeScale;
    self->SetStatus(self->_statusBeforePause);
    if (self->PDataMSc) self->PDataMSc->RunPauseFlg = false;
}

void RunGameManagerScript::SetTimeScale(float s) {
    _savedTimeScale = GetWorld().GetTime().timeScale;
    GetWorld().GetTime().timeScale = s;
}

void RunGameManagerScript::ResetTimeScale() { GetWorld().GetTime().timeScale = _savedTimeScale; }

// --- stage change ---------------------------------------------------------------------------------

void RunGameManagerScript::NextStage() { StageChangeCoroutine(); }

void RunGameManagerScript::StageChangeCoroutine() {
    if (status_ > EN_GAME_STATUS::PAUSE) return;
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
    if (AreaNaiStageNo + 1 >= static_cast<int>(StageCtlSc->StageDatas.size())) {
        StageNo += 1;
        PDataMSc->StageClearFlg = true;
        PDataMSc->ResultNextAreaFlg = PDataMSc->GameData.StageClearNo < StageNo;
        GameOverFunc(true);
        return;
    }
    ReleaseAndCollect();
    if (status_ > EN_GAME_STATUS::PAUSE) return;
    StageCtlSc->NotActiveOldWaveObj();
    if (eng::Node* base = BaseGroundObj.Get()) {
        const eng::Vec3 p = base->Position();
        base->SetPosition({-7.9f, p.y, p.z});
        base->SetActive(true);
    }
    if (MultipleObjectPooler* pooler = MultiPooler.Get()) pooler->AllPoolObject_NotActive();
    StageNo += 1;
    AreaNaiStageNo += 1;
    eng::Trace::Event("stage", "no", StageNo, "areanai", AreaNaiStageNo);
    StageCtlSc->SetStageNo(true, false);
    ChangeRunStatus();
    Jumper* player = currentPlayer_.Get();
    if (player) player->ChangeStage(false);
    ViewHeartObj();
    if (player && StartingPosition) {
        player->GetNode().SetPosition(StartingPosition->Position());
        player->SetJumpMaxY(-99, true);
    }
    if (FadeSc) FadeSc->FadeOut([fade = FadeSc](int) {
        if (fade) fade->GetNode().SetActive(false);  // StageChangeFadeOut
    });
    SetStatus(EN_GAME_STATUS::RUN_START);
    StageCtlSc->StartRoutine(StageCtlSc->StartNextWaveCoroutine(0.1f, AreaNaiStageNo));
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->NowPlayBGM = EN_BGM_KIND::BGM_BATTLE;
        sound->PlayBGM(EN_BGM_KIND::BGM_BATTLE);
    }
}

// --- hearts lost ----------------------------------------------------------------------------------

void RunGameManagerScript::KillCharacter(Jumper& player, bool otita_flg) {
    if (status_ < EN_GAME_STATUS::GAMEOVER) {
        StartRoutine(KillCharacterCo(&player, otita_flg));
        return;
    }
    if (otita_flg) player.Die();  // fell out after the run ended
}

eng::Routine RunGameManagerScript::KillCharacterCo(eng::Handle<Jumper> player, bool otita_flg) {
    if (!IsRunning(status_) || !player || player->Muteki_Flg) co_return;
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
        player->SetMutekiFlg(true);
        player->SetMutekiAnimeFlg(true);
        player->MutekiTime = kMutekiSeconds;
        player->PlayerAtariHantei(false);
        co_await eng::NextFrame();
        AllCharactersAreDead(false);
        co_return;
    }
    const int hp = currentHp_;
    AllCharactersAreDead(true);
    if (hp <= 1 && player) player->GetNode().SetPosition({-100, 100, 0});  // out of sight
}

void RunGameManagerScript::AllCharactersAreDead(bool otita_flg) {
    if (currentHp_ > 1) {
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

eng::Routine RunGameManagerScript::DieEnshutu() {
    if (DamageObj) DamageObj->SetActive(true);
    co_await eng::WaitSeconds(0.3f);
    if (DamageObj) DamageObj->SetActive(false);
}

// --- end of the run -------------------------------------------------------------------------------

void RunGameManagerScript::GameOverFunc(bool area_clear) {
    if (status_ > EN_GAME_STATUS::PAUSE) {
        eng::Log::Dev("ゲームオーバーが２回きてるよ。今までなら問題が起こっている");
        return;
    }
    ChangeHp(-10);
    SetStatus(EN_GAME_STATUS::GAMEOVER);
    AllStageObjectStop();
    StartRoutine(DieEnshutu());
    if (!PDataMSc) return;  // a bare manager in a component test

    GameDataClass& data = PDataMSc->GameData;
    if (ChallengeNo == -1) {
        CheckPointGuard();
        if (nowPoints_ > static_cast<uint64_t>(std::max<int64_t>(data.MaxPoint, 0)))
            data.MaxPoint = static_cast<int64_t>(std::min<uint64_t>(nowPoints_, INT64_MAX));
        PDataMSc->KonkaiPoint = nowPoints_;
        PDataMSc->AddPoint(Decimal::FromUInt(nowPoints_));
        PDataMSc->KonkaiClearStageNo = StageNo;
        if (data.TutorialSt == 0) data.TutorialSt = 1;
        else if (data.ReviewCt > 0) data.ReviewCt -= 1;
    } else if (area_clear && ChallengeLv <= 2 && data.ChStageClearNo &&
               ChallengeNo < static_cast<int>(data.ChStageClearNo->size())) {
        (*data.ChStageClearNo)[static_cast<size_t>(ChallengeNo)] = ChallengeLv + 1;
    }
    data.PlayCt += 1;
    PDataMSc->SaveData();
    PDataMSc->AreaClearFlg = area_clear;
    eng::Trace::Event("gameover", "areaclear", area_clear, "stage", StageNo, "points", nowPoints_, "hp", currentHp_);

    areaClearOnExit_ = area_clear;
    StartRoutine(ChangeGameGamen(ChallengeNo == -1 ? "ResultScene" : "TitleScene", area_clear ? 0.5f : 2.0f));
}

void RunGameManagerScript::AllStageObjectStop() {
    if (MultipleObjectPooler* pooler = MultiPooler.Get()) pooler->AllPoolObject_MoveStop();
    if (BGImageManagerScript* bg = BGImageMSc.Get()) bg->StopBackGround();
}

eng::Routine RunGameManagerScript::ChangeGameGamen(std::string scene_name, float wait_time) {
    co_await eng::WaitSeconds(wait_time);
    nextScene_ = scene_name;
    Async = GetWorld().Scenes().LoadSceneAsync(scene_name);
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

eng::Routine RunGameManagerScript::ChangeGamenCoroutine() {
    while (Async && Async->Progress() < 0.899f) co_await eng::NextFrame();
    AdManager* ads = AdManager::Instance();
    const uint64_t playCt = PDataMSc->GameData.PlayCt;
    bool waitAd = false;
    if (ads) {
        if (ChallengeNo == -1) waitAd = playCt != 0 && playCt % 4 == 0 && ads->ShowInterstitial();
        else waitAd = !areaClearOnExit_ && ads->ShowInterstitial();
    }
    if (waitAd) {
        eng::Handle<AdManager> h = ads;
        co_await eng::WaitUntil([h] { return !h || h->InterstitialCloseFlg; });
    }
    eng::Trace::Event("scene", "to", nextScene_);
    if (Async) Async->SetAllowSceneActivation(true);
}

// --- pooled objects handed back -------------------------------------------------------------------

void RunGameManagerScript::ReversPoolObj(eng::Node* node, bool /*nowflg*/) {
    RunGameManagerScript* self = Instance();
    if (!self) {
        eng::Log::Dev("RunManager消えてるよ");
        return;
    }
    eng::Node* root = PoolScript::GetTransform();
    if (!node || !root || node == root) return;
    self->StartRoutine(self->ParentChangeCoroutine(node));
}

eng::Routine RunGameManagerScript::ParentChangeCoroutine(eng::Handle<eng::Node> node) {
    // An object cannot change parent in the frame it is switched off.
    co_await eng::NextFrame();
    if (!Instance()) {
        eng::Log::Dev("RunManager消えてるよ2");
        co_return;
    }
    if (status_ > EN_GAME_STATUS::PAUSE) co_return;
    eng::Node* root = PoolScript::GetTransform();
    // A copy handed out again meanwhile (a coin laid on a new segment) stays where its taker put it.
    if (node && root && node.Get() != root && !node->ActiveInHierarchy()) node->SetParent(root);
}

// --- points ---------------------------------------------------------------------------------------

bool RunGameManagerScript::CheckPointGuard() {
    if (ChNowPoints == Guard(nowPoints_)) return true;
    // Edited in memory: the run keeps what the guard vouches for.
    eng::Log::Dev("points guard mismatch: points reset");
    nowPoints_ = 0;
    UpdatePointGuard();
    return false;
}

void RunGameManagerScript::UpdatePointGuard() { ChNowPoints = Guard(nowPoints_); }

void RunGameManagerScript::ShowPoints() {
    if (!ScoreLabel) return;
    FormatPoints(nowPoints_, scoreText_);
    ScoreLabel->SetText(std::string_view(scoreText_));
}

void RunGameManagerScript::AddPoints(uint64_t pointsToAdd) {
    if (ChallengeNo != -1) {
        if (ScoreLabel) ScoreLabel->SetText("0");  // challenge runs earn no points
        return;
    }
    CheckPointGuard();
    if (pointsToAdd >= kPointCap - nowPoints_) {
        nowPoints_ = kPointCap;
        eng::Log::Dev("ポイントが最大値を超えたよ");
    } else {
        nowPoints_ += pointsToAdd;
    }
    UpdatePointGuard();
    ShowPoints();
}

void RunGameManagerScript::SetPoints(uint64_t points) {
    if (ChallengeNo != -1) {
        if (ScoreLabel) ScoreLabel->SetText("0");
        return;
    }
    CheckPointGuard();
    nowPoints_ = points;
    if (nowPoints_ >= kPointCap) {
        nowPoints_ = kPointCap;
        eng::Log::Dev("ポイントが最大値を超えたよ");
    }
    UpdatePointGuard();
    ShowPoints();
}

void RunGameManagerScript::AutoIncrementScore(int status) {
    StopRoutine(pointsRoutine_);
    pointsRoutine_ = {};
    if (status == 1) pointsRoutine_ = StartRoutine(PointsRoutine());
}

eng::Routine RunGameManagerScript::PointsRoutine() {
    for (;;) {
        co_await eng::WaitSeconds(0.1f);
        if (IsRunning(status_) && PointsPerSecond != 0) AddPoints(static_cast<uint64_t>(PointsPerSecond / 10));
    }
}

void RunGameManagerScript::ChangeRunStatus() {
    if (ChallengeNo != -1) {
        PointsPerSecond = 0;
        CoinScore = 0;
        WaveLuckLvNo = 10;
        return;
    }
    const auto* table = PDataMSc ? PDataMSc->ExWaveData.get() : nullptr;
    const int wave = StageCtlSc ? StageCtlSc->WaveNo : 0;
    const int row = ReqStageNoToStartWaveNo(StageNo) + wave;
    if (!table || row < 0 || row >= static_cast<int>(table->param.size())) return;
    const auto& p = table->param[static_cast<size_t>(row)];
    WaveLuckLvNo = p.StageLuck;
    PointsPerSecond = p.RunScore;
    ReqCoinScore();
}

void RunGameManagerScript::ReqCoinScore() {
    const auto* table = PDataMSc ? PDataMSc->ExWaveData.get() : nullptr;
    const int wave = StageCtlSc ? StageCtlSc->WaveNo : 0;
    const int row = ReqStageNoToStartWaveNo(StageNo) + wave;
    if (!table || row < 0 || row >= static_cast<int>(table->param.size())) return;
    CoinScore = static_cast<uint64_t>(std::max<int64_t>(table->param[static_cast<size_t>(row)].CoinScore, 0));
}

// --- hearts ---------------------------------------------------------------------------------------

void RunGameManagerScript::SetHpDraw() {
    for (size_t i = 0; i < HpViewObjs.size(); ++i)
        if (HpViewObjs[i]) HpViewObjs[i]->SetActive(static_cast<int>(i) < PlayerData.HpNum);
}

void RunGameManagerScript::HpDraw(int zan_hp) {
    for (int i = 0; i < PlayerData.HpNum && i < static_cast<int>(HpOnObjs.size()); ++i)
        if (HpOnObjs[static_cast<size_t>(i)]) HpOnObjs[static_cast<size_t>(i)]->SetActive(i < zan_hp);
}

void RunGameManagerScript::SetHp(int lives) {
    currentHp_ = lives;
    HpDraw(lives);
    eng::Trace::Event("hearts", "hp", currentHp_);
}

void RunGameManagerScript::ChangeHp(int lives) {
    currentHp_ = std::min(currentHp_ + lives, PlayerData.HpNum);
    HpDraw(currentHp_);
    eng::Trace::Event("hearts", "hp", currentHp_, "change", lives);
}

void RunGameManagerScript::ViewHeartObj() {
    if (!HeartObj) return;
    if (ChallengeNo != -1) {
        HeartObj->SetActive(true);
        return;
    }
    const int c = (PlayerData.LuckLv - WaveLuckLvNo) * 5 + 25;
    const bool show = PlayerData.HpNum != 1 && c > 0 && GetWorld().GetRandom().Range(0, 100) < c;
    HeartObj->SetActive(show);
}

float RunGameManagerScript::GetItemKaku() const {
    const int d = PlayerData.LuckLv - WaveLuckLvNo;
    if (d >= 0) return std::min(1.0f + 0.1f * static_cast<float>(d), 1.5f);
    return std::max(1.0f + 0.15f * static_cast<float>(d), 0.0f);
}

// --- area gauge and boss warning ------------------------------------------------------------------

void RunGameManagerScript::SetAreaGagePlayer() {
    if (status_ > EN_GAME_STATUS::PAUSE || !AreaGagePlayerObj) return;
    const float m = BaseAreaGage != 0 ? (75.0f / BaseAreaGage) * (BaseAreaGage - AreaGageCt) : 0.0f;
    float x = -228 + m;
    switch (AreaGageKind) {
        case EN_AREA_GAGE_KIND::INIT: x = -228; break;
        case EN_AREA_GAGE_KIND::STAGE1_1: x = -228 + m; break;
        case EN_AREA_GAGE_KIND::STAGE1_TYUUBOSS: x = -153; break;
        case EN_AREA_GAGE_KIND::STAGE1_2: x = -153 + m; break;
        case EN_AREA_GAGE_KIND::STAGE1_BOSS: x = -78; break;
        case EN_AREA_GAGE_KIND::STAGE2_1: x = -78 + m; break;
        case EN_AREA_GAGE_KIND::STAGE2_TYUUBOSS: x = -3; break;
        case EN_AREA_GAGE_KIND::STAGE2_2: x = -3 + m; break;
        case EN_AREA_GAGE_KIND::STAGE2_BOSS: x = 72; break;
        case EN_AREA_GAGE_KIND::STAGE3_1: x = 72 + m; break;
        case EN_AREA_GAGE_KIND::STAGE3_TYUUBOSS: x = 147; break;
        case EN_AREA_GAGE_KIND::STAGE3_2: x = 147 + m; break;
        case EN_AREA_GAGE_KIND::STAGE3_BOSS: x = 222; break;
    }
    AreaGagePlayerObj->SetLocalPosition({x, 0, 0});
}

void RunGameManagerScript::WarrningStart() {
    bool due = false;
    if (ChallengeNo == -1) {
        const GameDataClass& data = PDataMSc->GameData;
        const int wave = StageCtlSc ? StageCtlSc->WaveNo : 0;
        int waveClear = 0;
        if (data.StageWaveClearNo && StageNo >= 0 && StageNo < static_cast<int>(data.StageWaveClearNo->size()))
            waveClear = (*data.StageWaveClearNo)[static_cast<size_t>(StageNo)];
        due = StageNo >= data.StageClearNo && wave >= waveClear;
    } else {
        due = StageCtlSc && StageCtlSc->CheckLastWave() && AreaNaiStageNo == 2;
    }
    if (!due) return;
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->NowPlayBGM = EN_BGM_KIND::BGM_BOSS;
        sound->PlayBGM(EN_BGM_KIND::BGM_BOSS);
    }
    if (WarrningSc) WarrningSc->WarnningStart();
}

void RunGameManagerScript::Seikika(double& num, int& kei) {
    if (num >= 10) {
        while (num >= 10) {
            num /= 10;
            kei += 1;
        }
    } else if (num > 0 && num < 1 && kei > 0) {
        num *= 10;
        kei -= 1;
    }
}

}  // namespace kz
