/*
 * Runs the result screen from its opening fade to the change of scene. Start shows the scores,
 * records the cleared stages and opens either a story or the first waiting dialog; ShowDialog then
 * hands out the review, reward and all-clear dialogs one per call. ButtonLock guards the buttons,
 * and Unlock releases it when neither the fade nor a dialog stands in the way. A reward video
 * reports through DougaOK and DougaClose in the player data, which Update polls. Leaving goes
 * through ChangeGamen and LetNextSceneIn, which hold the next scene until it has loaded and any
 * interstitial has closed.
 */
#include "screens/ResultManagerScript.h"

#include <algorithm>

#include "ads/AdManager.h"
#include "audio/SoundManager.h"
#include "common/EN_BGM_KIND.h"
#include "common/EN_GAMEN_ST.h"
#include "common/NumberFormat.h"
#include "data/PlayerDataManagerScript.h"
#include "engine/anim/Animator.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/Trace.h"
#include "engine/ui/Label.h"
#include "run/GameManagerScript.h"
#include "screens/AsobikataScript.h"
#include "screens/ButtonSound.h"
#include "screens/FadeCanvasScript.h"
#include "screens/LineDialogScript.h"
#include "screens/OutsidePages.h"
#include "screens/PopupScript.h"
#include "screens/PowerUpScript.h"
#include "screens/ResultNumbers.h"
#include "screens/SceneChange.h"
#include "screens/StageStartStoryScript.h"

namespace kz {

namespace {

// Indexed by the value of EN_KANJYOU_ICON, so the order must follow that enum.
constexpr const char* kFaceNames[] = {"GOOD", "BAD", "GIFT", "UPGRADE"};
constexpr const char* kEndTitle = "全ステージクリア";
constexpr const char* kEndMessage = "クリアおめでとうございます。\n\nタイトル画面からスタートで、\nチャレンジモードに挑戦できます。";
constexpr const char* kNgTitle = "通信異常";
constexpr const char* kNgMessage = "通信に異常がありました。\n通信状態を確認して下さい。";

/// The first story number of a stage count (3 at the start, one more every third stage).
int ClearNoToStoryNo(int stageCount) { return 3 + std::clamp(stageCount, 0, ResultManagerScript::kAllStages) / 3; }

void Sound(EN_SE_SYSTEM se) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(se);
}

}  // namespace

void ResultManagerScript::Awake() {
    PDataMSc = PlayerDataManagerScript::Instance();
    AdMSc = AdManager::Instance();
    if (GameManagerScript* gm = GameManagerScript::Instance()) gm->GamenStatus = EN_GAMEN_ST::RESULT;
}

void ResultManagerScript::Start() {
    // Looks again for managers that were not there yet when Awake ran.
    if (!PDataMSc) PDataMSc = PlayerDataManagerScript::Instance();
    if (!AdMSc) AdMSc = AdManager::Instance();
    PlayerDataManagerScript* pdata = PDataMSc.Get();
    if (AdMSc) AdMSc->ShowBanner();
    // Clears what an earlier video may have left behind; Update would take an old DougaClose for a
    // video that has just ended.
    if (pdata) pdata->DougaOK = pdata->DougaClose = false;
    PresentDialogFlg = ReviewDialogFlg = EndDialogFlg = false;
    ButtonLock = true;
    StageClearStartNo = StoryStartNo = StoryEndNo = 0;
    BackKeyTo(nullptr);
    if (FadeSc) {
        FadeSc->GetNode().SetActive(true);
        opening_ = true;
        FadeSc->FadeOut([self = eng::Handle<ResultManagerScript>(this)](int) {
            if (!self) return;
            // Must come before Unlock, which refuses while opening_ is set.
            self->opening_ = false;
            // A popup or the story opened on entry keeps the screen locked until it closes.
            self->Unlock();
            if (self->FadeSc) self->FadeSc->GetNode().SetActive(false);
        });
    }
    if (!pdata) {
        ButtonLock = false;
        return;
    }
    if (NowScoreText) NowScoreText->SetText(Thousands(pdata->KonkaiPoint));
    if (HiScoreText) HiScoreText->SetText(BestThousands(pdata->GameData.MaxPoint));
    PointTextDraw();
    // Runs before the dialogs are chosen, because a story takes their place for now and StoryEnd
    // calls ShowDialog later. It may also set EndDialogFlg, which is why the flags are reset above
    // and not after this call.
    const bool story = StageClearStory();
    if (!story)
        if (SoundManager* sound = SoundManager::Instance()) sound->PlayBGM(EN_BGM_KIND::BGM_MAIN);
    if (StartAnimeObj) StartAnimeObj->SetActive(pdata->AreaClearFlg);
    if (ReStartAnimeObj) ReStartAnimeObj->SetActive(!pdata->AreaClearFlg);
    const uint64_t plays = pdata->GameData.PlayCt;
    // Offers a video on plays 3, 6, 9 and so on, if one is ready. Zero also divides by 3, hence
    // the separate test.
    const bool present = plays % 3 == 0 && plays != 0 && AdMSc && AdMSc->CheckMoviewJyunbi();
    if (PrezentObj) PrezentObj->SetActive(present);
    PresentDialogFlg = present;
    // A ReviewCt of 0 means the question is due. ReviewAnswer moves it away from 0 whichever
    // button is pressed.
    if (!story && pdata->GameData.ReviewCt == 0) ReviewDialogFlg = true;
    // Has to sit between setting PresentDialogFlg, which selects the gift face, and ShowDialog,
    // which clears that flag.
    SetKanjyouIcon(0);
    std::string balance = PointThousands(pdata->GameData.Point);
    // The trace gets bare digits: "1,234" becomes "1234".
    std::erase(balance, ',');
    eng::Trace::Event("result", "points", pdata->KonkaiPoint, "best", std::max<int64_t>(pdata->GameData.MaxPoint, 0), "balance", balance,
                      "face", kFaceNames[static_cast<int>(face_)]);
    if (story) pdata->SaveData();
    else ShowDialog();
    if (UpImageObj) pdata->CheckStoreNew(*UpImageObj);
    // Comes after the saves that this method and StageClearStory may have made, so the notice
    // reflects their outcome.
    ShowSaveNotice();
    // With a fade the unlocking is left to its callback; without one it has to happen here.
    if (!FadeSc) Unlock();
}

// Callers may ask for this at any time. A popup that has been pressed no longer counts as open, so
// its own callback can call Unlock before the node is really gone.
void ResultManagerScript::Unlock() {
    // Nothing unlocks the screen under its opening fade, nor while a popup or dialog is open.
    if (!opening_ && !DialogOpen()) ButtonLock = false;
}

void ResultManagerScript::ShowSaveNotice() {
    if (!SaveNoticeLabel || !PDataMSc) return;
    const SaveProblem& problem = PDataMSc->LastSaveProblem();
    SaveNoticeLabel->GetNode().SetActive(static_cast<bool>(problem));
    if (problem) SaveNoticeLabel->SetText("この結果はセーブできませんでした：" + SaveProblemNotice(problem));
}

// Returns true only if the story accepted the range from first to end; otherwise the new node is
// destroyed again, so that it does not count as an open dialog and hold the lock.
bool ResultManagerScript::OpenStory(int first, int end) {
    if (!PreStoryObj) return false;
    eng::Node& node = GetWorld().Instantiate(PreStoryObj, DialogCanvasObj.Get());
    auto* story = node.GetComponent<StageStartStoryScript>();
    if (story && story->SetStoryData(first, end, GetNode(), false)) return true;
    GetWorld().Destroy(node);
    return false;
}

// Records the stages this run cleared and opens the stories they bring; true means that a story
// takes the screen. It dereferences PDataMSc without a test, so it may be called only when the
// player data exists, as Start makes sure. Once all stages are on record it does nothing.
bool ResultManagerScript::StageClearStory() {
    PlayerDataManagerScript& pdata = *PDataMSc;
    GameDataClass& data = pdata.GameData;
    if (data.StageClearNo >= kAllStages) return false;
    if (data.TutorialSt == 1) {
        // The first run: story 1 and the power-up tutorial. The stages it got through count too,
        // so a first run that clears its area does not have to play it again.
        StoryStartNo = 1;
        StoryEndNo = 2;
        OpenStory(StoryStartNo, StoryEndNo);
        // Moves the tutorial on from state 1, so the next result screen takes the ordinary path
        // below.
        data.TutorialSt = 2;
        data.StoryClearNo = 2;
        data.StageClearNo = std::max(data.StageClearNo, std::min(pdata.KonkaiClearStageNo, kAllStages));
        return true;
    }
    StageClearStartNo = data.StageClearNo;
    StageClearEndNo = pdata.KonkaiClearStageNo;
    if (StageClearEndNo - StageClearStartNo > 0) {
        StageClearStartNo = std::min(StageClearStartNo, kAllStages);
        StageClearEndNo = std::min(StageClearEndNo, kAllStages);
    }
    // Stage counts become story numbers. Going from 5 cleared stages to 10 gives 3 + 5/3 = 4 and 3
    // + 10/3 = 6, so stories are due; going from 3 to 5 gives 4 both times, so none is.
    StoryStartNo = ClearNoToStoryNo(StageClearStartNo);
    StoryEndNo = ClearNoToStoryNo(StageClearEndNo);
    bool result = false;
    if (StoryStartNo < StoryEndNo) {
        if (StoryEndNo == kFinalStoryEnd) {
            if (auto* services = GetWorld().GetSystem<eng::PlatformServices>())
                services->Usage().Record("GameClear", {{"PlayCt", data.PlayCt}});
            // Only noted here: ShowDialog opens the all-clear dialog after the story has ended.
            EndDialogFlg = true;
        }
        if (!OpenStory(StoryStartNo, StoryEndNo)) return false;
        result = true;
    }
    // A run that got no further than the record leaves it alone.
    if (data.StageClearNo >= StageClearEndNo) return result;
    data.StageClearNo = StageClearEndNo;
    data.StoryClearNo = StoryEndNo;
    // Progress that brings no story is saved here too: quitting from this screen keeps it.
    if (!result) pdata.SaveData();
    return result;
}

// An upgrade outranks a waiting gift, and a gift outranks the score. With a best of 1000, a run of
// 80 points gets the bad face and one of 150 the good one; with a best of 0 no run counts as bad.
void ResultManagerScript::SetKanjyouIcon(int up_flg) {
    const PlayerDataManagerScript* pdata = PDataMSc.Get();
    if (up_flg == 1) SetFace(EN_KANJYOU_ICON::UPGRADE);
    else if (PresentDialogFlg) SetFace(EN_KANJYOU_ICON::GIFT);
    else if (pdata && static_cast<double>(pdata->KonkaiPoint) < static_cast<double>(pdata->GameData.MaxPoint) * 0.1)
        SetFace(EN_KANJYOU_ICON::BAD);
    else SetFace(EN_KANJYOU_ICON::GOOD);
}

// Keeps the face in face_ for the trace and passes its number to the animator's Status.
void ResultManagerScript::SetFace(EN_KANJYOU_ICON face) {
    face_ = face;
    if (KanjyouAnimator) KanjyouAnimator->SetInteger("Status", static_cast<int>(face));
}

// Looks for an active child of the dialog parent that is not already on its way out. Unlock and
// StoreClose both rely on the answer, so a new kind of decoration placed under that parent would
// need an exception here or it would keep the screen locked.
bool ResultManagerScript::DialogOpen() const {
    if (!DialogCanvasObj) return false;
    // The reward's sparkles share the dialog parent; they are no dialog. Nor is a story that has
    // ended: it calls StoryEnd a moment before it leaves.
    for (const eng::Node* child : DialogCanvasObj->Children()) {
        if (!child->ActiveSelf() || child->IsDestroyRequested() || child->GetComponent<eng::ParticleSystem>()) continue;
        if (const auto* story = child->GetComponent<StageStartStoryScript>(); story && story->EndFlg) continue;
        return true;
    }
    return false;
}

// Returns null for an empty template; callers also have to check that the node carries the
// component they expect.
eng::Node* ResultManagerScript::Popup(const eng::TemplateRef& tpl) {
    if (!tpl) return nullptr;
    return &GetWorld().Instantiate(tpl, DialogCanvasObj.Get());
}

void ResultManagerScript::BackKeyTo(BackAction action) {
    if (GameManagerScript* gm = GameManagerScript::Instance()) gm->BackButtonAction = std::move(action);
}

// The back key takes the same route as the title button, including its lock test.
void ResultManagerScript::BackKeyToTitle() {
    BackKeyTo(BackAction("title", [self = eng::Handle<ResultManagerScript>(this)] {
        if (self) self->TitleButtonOn();
    }));
}

// Opens the next waiting dialog: review first, then the reward, then the all-clear message. Each
// flag is cleared before its dialog opens, so the call made when that dialog closes moves on to
// the next. When none is left, the back key leads to the title again.
void ResultManagerScript::ShowDialog() {
    if (ReviewDialogFlg) {
        ReviewDialogFlg = false;
        ButtonLock = true;
        eng::Node* node = Popup(PreReviewDialogObj);
        auto* popup = node ? node->GetComponent<PopupScript>() : nullptr;
        // Goes on to the next dialog if this one cannot be made. The recursion ends because the
        // review flag is already cleared.
        if (!popup) return ShowDialog();
        popup->SetButtonCallBack([self = eng::Handle<ResultManagerScript>(this)](int k) {
            if (self) self->ReviewAnswer(k);
        });
        // The back key presses button 2, so it counts as "later" and not as a refusal.
        BackKeyTo(BackAction("review.later", [p = eng::Handle<PopupScript>(popup)] {
            if (p) p->Button2();
        }));
        return;
    }
    if (PresentDialogFlg) {
        PresentDialogFlg = false;
        ButtonLock = true;
        StartPresentDialogDraw();
        return;
    }
    if (EndDialogFlg) {
        EndDialogFlg = false;
        ButtonLock = true;
        OpenEndDialog();
        // After the last stage the player is left to go by way of the title, as the message tells
        // them.
        if (StartButtonObj) StartButtonObj->SetActive(false);
        return;
    }
    BackKeyToTitle();
}

// Button 0 opens the review page, 1 declines and any other number postpones. The first two store
// -1, so Start does not ask again unless PayReward sets the count back to 0.
void ResultManagerScript::ReviewAnswer(int k) {
    PlayButtonSound();
    ButtonLock = true;
    Unlock();
    PlayerDataManagerScript* pdata = PDataMSc.Get();
    if (!pdata) return;
    static constexpr const char* kAnswers[] = {"review", "no", "later"};
    eng::Trace::Event("review", "answer", kAnswers[std::clamp(k, 0, 2)]);
    if (k == 0) {
        pdata->WebWaitFlg = true;
        OpenOutsidePage(GetWorld(), "review");
        pdata->GameData.ReviewCt = -1;
    } else if (k == 1) {
        pdata->GameData.ReviewCt = -1;
    } else {
        pdata->GameData.ReviewCt = kReviewLater;
    }
    pdata->SaveData();
    ShowDialog();
}

void ResultManagerScript::PrezentButtonOn() {
    if (!ButtonPressed("result.present", ButtonLock)) return;
    PlayButtonSound();
    StartPresentDialogDraw();
}

// Reached both from ShowDialog and from the present button. The present is hidden while the offer
// is open, and DougaAnswer brings it back if the player declines.
void ResultManagerScript::StartPresentDialogDraw() {
    ButtonLock = true;
    const uint64_t reward = PDataMSc ? VideoReward(PDataMSc->GameData.MaxPoint) : 0;
    eng::Node* node = Popup(PreDougaDialogObj);
    if (auto* popup = node ? node->GetComponent<PopupScript>() : nullptr) {
        popup->SetButtonCallBack([self = eng::Handle<ResultManagerScript>(this)](int k) {
            if (self) self->DougaAnswer(k);
        });
        popup->SetSetumei("動画広告を見ると、\n<color=#FFE824> " + Thousands(reward) +
                              " </color> ポイント\nを入手できます。\nって立て札に書いてあるわ。\n動画広告って何かしら？\n貴方はこれいる？",
                          kMessageSize);
        BackKeyTo(BackAction("douga.close", [p = eng::Handle<PopupScript>(popup)] {
            if (p) p->Button0();
        }));
    } else {
        ButtonLock = false;
    }
    if (PrezentObj) PrezentObj->SetActive(false);
}

// Button 1 accepts the video; any other, including the 0 sent by the back key, declines it. On
// acceptance the lock stays on until PayReward or the failure dialog releases it.
void ResultManagerScript::DougaAnswer(int k) {
    PlayButtonSound();
    if (k != 1) {
        Unlock();
        if (PrezentObj) PrezentObj->SetActive(true);
        ShowDialog();
        return;
    }
    GameManagerScript* gm = GameManagerScript::Instance();
    // Asked again at this point because the network or the video may have been lost since the
    // offer was made.
    if ((gm && !gm->CheckNetwork()) || !AdMSc || !AdMSc->CheckMoviewJyunbi()) {
        DougaNGDialog();
        return;
    }
    if (gm && gm->DebugFlg) {
        // Stands for a video watched to its end: the next Update finds both flags set and pays the
        // reward.
        if (PDataMSc) PDataMSc->DougaOK = PDataMSc->DougaClose = true;
        return;
    }
    if (SoundManager* sound = SoundManager::Instance()) sound->SoundMute(true);
    // Tells Update that the sound was muted for a video and has to be restored.
    DougaOn_Flg = true;
    BackKeyTo(nullptr);  // the video closes through its own button
    AdMSc->MovieRewardPlay();
}

// Waits for DougaClose, then pays if DougaOK is set too and otherwise shows the failure dialog.
// Both paths clear the two flags, so one video is handled once.
void ResultManagerScript::Update() {
    PlayerDataManagerScript* pdata = PDataMSc.Get();
    if (!pdata || !pdata->DougaClose) return;
    if (DougaOn_Flg) {
        DougaOn_Flg = false;
        // Goes back to the player's own setting instead of simply unmuting, so a game that was
        // silent stays silent.
        if (SoundManager* sound = SoundManager::Instance()) sound->SoundMute(pdata->GameData.SoundMute);
    }
    if (!pdata->DougaOK) {
        eng::Log::Dev("なんか動画広告が変だよ");
        pdata->DougaOK = pdata->DougaClose = false;
        DougaNGDialog();
        return;
    }
    PayReward();
}

void ResultManagerScript::PayReward() {
    PlayerDataManagerScript& pdata = *PDataMSc;
    // Worked out from the best score by the same function as the amount in the offer, so the two
    // agree as long as MaxPoint has not changed in between.
    const uint64_t reward = VideoReward(pdata.GameData.MaxPoint);
    if (reward != 0) pdata.AddPoint(Decimal::FromUInt(reward));
    eng::Trace::Event("reward", "points", reward);
    pdata.GameData.MovieMitaCt += 1;
    // Tests for equality, so passing the limit brings the review question back a single time. It
    // appears on a later result screen, since only Start turns the count into ReviewDialogFlg.
    if (pdata.GameData.MovieMitaCt == kMoviesForReview) pdata.GameData.ReviewCt = 0;
    PointTextDraw();
    pdata.SaveData();
    if (UpImageObj) pdata.CheckStoreNew(*UpImageObj);
    if (PrePointUpParticle) {
        eng::Node& fx = GetWorld().Instantiate(PrePointUpParticle, DialogCanvasObj.Get());
        if (PointUpTransform) fx.SetPosition(PointUpTransform->Position());
    }
    Sound(EN_SE_SYSTEM::SE_CHIRIN);
    // Must be done before control returns to Update, which would otherwise pay the same video
    // again on its next call.
    pdata.DougaOK = pdata.DougaClose = false;
    Unlock();
    ShowDialog();
}

void ResultManagerScript::OpenEndDialog() {
    eng::Node* node = Popup(PreMini1ButtonDialog);
    auto* popup = node ? node->GetComponent<PopupScript>() : nullptr;
    if (!popup) {
        ButtonLock = false;
        return;
    }
    popup->SetTitle(kEndTitle);
    popup->SetSetumei(kEndMessage, kMessageSize);
    popup->SetButtonCallBack([self = eng::Handle<ResultManagerScript>(this)](int) {
        PlayButtonSound();
        if (!self) return;
        // Unlock comes first here; if ShowDialog opens another dialog, it sets the lock again.
        self->Unlock();
        self->ShowDialog();
    });
    BackKeyTo(BackAction("allclear.close", [p = eng::Handle<PopupScript>(popup)] {
        if (p) p->Button0();
    }));
}

// Tells the player that the video failed. Closing it brings the present back, so the offer can be
// tried again, and then goes on with the waiting dialogs.
void ResultManagerScript::DougaNGDialog() {
    ButtonLock = true;
    eng::Node* node = Popup(PreMini1ButtonDialog);
    auto* popup = node ? node->GetComponent<PopupScript>() : nullptr;
    if (!popup) {
        ButtonLock = false;
        return;
    }
    popup->SetTitle(kNgTitle);
    popup->SetSetumei(kNgMessage, kMessageSize);
    popup->SetButtonCallBack([self = eng::Handle<ResultManagerScript>(this)](int) {
        PlayButtonSound();
        if (!self) return;
        if (self->PrezentObj) self->PrezentObj->SetActive(true);
        self->ShowDialog();
        // Safe to call after ShowDialog too, since Unlock leaves the lock on if a new dialog has
        // just opened.
        self->Unlock();
    });
    BackKeyTo(BackAction("ng.close", [p = eng::Handle<PopupScript>(popup)] {
        if (p) p->Button0();
    }));
}

void ResultManagerScript::PointTextDraw() {
    if (PointText && PDataMSc) PointText->SetText(PointThousands(PDataMSc->GameData.Point));
}

// The counterpart of the story branch in Start: it saves, refreshes the notice with the result of
// that save, and opens the dialogs that had to wait for the story.
void ResultManagerScript::StoryEnd() {
    if (PDataMSc) PDataMSc->SaveData();
    ShowSaveNotice();
    ShowDialog();
    Unlock();
}

// --- buttons

void ResultManagerScript::TitleButtonOn() {
    if (!ButtonPressed("result.title", ButtonLock)) return;
    PlayButtonSound();
    ButtonLock = true;
    // Asks LetNextSceneIn to try an interstitial before the title appears; the start button does
    // not set this.
    if (PDataMSc) PDataMSc->ZenmenKoukouFlg = true;
    ChangeGameGamen("TitleScene");
}

void ResultManagerScript::StartButtonOn() {
    if (!ButtonPressed("result.start", ButtonLock)) return;
    PlayButtonSound();
    ButtonLock = true;
    ChangeGameGamen("ChangeMainScene");
}

void ResultManagerScript::PowerUpButtonOn() {
    const StageStartStoryScript* story = GetWorld().FindObjectOfType<StageStartStoryScript>();
    // The story keeps the screen locked, yet its tutorial needs this one button. The press passes
    // a set lock only while the story is waiting for exactly this tap.
    const bool byStory = ButtonLock && story && story->WaitsFor(EN_RESULT_TUTORIAL_KIND::TAP_KYOUKABUTTON);
    if (!ButtonPressed("result.powerup", ButtonLock && !byStory)) return;
    if (!PowerUpSc || PowerUpSc->GetNode().ActiveSelf()) return;
    PlayButtonSound();
    ButtonLock = true;
    PowerUpSc->GetNode().SetActive(true);
    PowerUpSc->SetPowerUpLabelsAll();
    GameManagerScript* gm = GameManagerScript::Instance();
    // Kept so that StoreClose can hand the back key to the story again when the panel was opened
    // from the tutorial.
    powerUpBackUp_ = gm ? gm->BackButtonAction : BackAction();
    BackKeyTo(BackAction("powerup.back", [p = eng::Handle<PowerUpScript>(PowerUpSc)] {
        if (p) p->BackButton();
    }));
}

bool ResultManagerScript::AtkPowerUpButton() { return PowerUpSc && PowerUpSc->AtkPowerUpButton(); }

void ResultManagerScript::BackButton() {
    if (PowerUpSc) PowerUpSc->BackButton();
}

// Called by the panel's BackButton, with 1 if a level was bought; with 0 the face stays as it was.
// The balance and the upgrade marker are refreshed in either case.
void ResultManagerScript::StoreClose(int powerup_flg) {
    PointTextDraw();
    if (powerup_flg == 1) SetFace(EN_KANJYOU_ICON::UPGRADE);
    if (UpImageObj && PDataMSc) PDataMSc->CheckStoreNew(*UpImageObj);
    // Opened by the tutorial, the panel gives the screen and the back key back to the story.
    if (DialogOpen()) {
        BackKeyTo(std::move(powerUpBackUp_));
        return;
    }
    Unlock();
    BackKeyToTitle();
}

void ResultManagerScript::LineButtonOn() {
    if (!ButtonPressed("result.line", ButtonLock)) return;
    PlayButtonSound();
    ButtonLock = true;
    eng::Node* node = Popup(PreLineDialogObj);
    auto* dialog = node ? node->GetComponent<LineDialogScript>() : nullptr;
    if (!dialog) {
        ButtonLock = false;
        return;
    }
    dialog->SetButtonCallBack([self = eng::Handle<ResultManagerScript>(this)](int) {
        if (!self) return;
        self->Unlock();
        self->ShowDialog();
    });
    BackKeyTo(BackAction("line.close", [d = eng::Handle<LineDialogScript>(dialog)] {
        if (d) d->CloseButtonOn();
    }));
}

void ResultManagerScript::AsobikataButtonOn() {
    if (!ButtonPressed("result.howto", ButtonLock)) return;
    ButtonLock = true;
    PlayButtonSound();
    eng::Node* node = Popup(PreHowToDialog);
    auto* dialog = node ? node->GetComponent<AsobikataScript>() : nullptr;
    if (!dialog) {
        ButtonLock = false;
        return;
    }
    dialog->SetCallBackFunc([self = eng::Handle<ResultManagerScript>(this)](bool) {
        if (!self) return;
        self->Unlock();
        self->BackKeyToTitle();
    });
    BackKeyTo(BackAction("howto.close", [d = eng::Handle<AsobikataScript>(dialog)] {
        if (d) d->CloseButtonOn();
    }));
}

// Does not take the lock, because the player stays on this screen while the page opens.
void ResultManagerScript::SpecialButtonOn() {
    if (!ButtonPressed("result.apps", ButtonLock)) return;
    if (PDataMSc) PDataMSc->WebWaitFlg = true;
    PlayButtonSound();
    OpenOutsidePage(GetWorld(), "apps");
}

// --- leaving

void ResultManagerScript::ChangeGameGamen(std::string scene) { StartRoutine(ChangeGamen(std::move(scene))); }

// Takes the scene name by value, so the routine owns it across its waits. The load starts before
// the fade, and LetNextSceneIn takes over once the screen is black, or at once if there is no
// fade.
eng::Routine ResultManagerScript::ChangeGamen(std::string scene) {
    Async = BeginHeldLoad(GetWorld(), scene);
    co_await eng::NextFrame();
    if (!FadeSc) {
        StartRoutine(LetNextSceneIn());
        co_return;
    }
    FadeSc->GetNode().SetActive(true);
    FadeSc->FadeBlack([self = eng::Handle<ResultManagerScript>(this)](int) {
        if (self) self->StartRoutine(self->LetNextSceneIn());
    });
}

eng::Routine ResultManagerScript::LetNextSceneIn() {
    ReleaseAndCollect(GetWorld());
    // The load is ready before any interstitial is shown, so the scene can follow as soon as that
    // closes.
    co_await WaitUntilReady(Async);
    PlayerDataManagerScript* pdata = PDataMSc.Get();
    if (pdata && pdata->ZenmenKoukouFlg) {
        AdManager* ads = AdMSc.Get();
        if (ads && ads->ShowInterstitial()) {
            eng::Handle<AdManager> h = ads;
            // The wait also ends if the ad manager disappears; otherwise the next scene would
            // never be let in.
            co_await eng::WaitUntil([h] { return !h || h->InterstitialCloseFlg; });
        }
        // Tests the handle again instead of using pdata, which may have gone stale during the
        // wait.
        if (PDataMSc) PDataMSc->ZenmenKoukouFlg = false;
    }
    if (Async) AllowActivation(GetWorld(), *Async);
}

}  // namespace kz
