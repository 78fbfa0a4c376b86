/*
 * Runs the title screen from its fade-in to the change to the main scene. ButtonLock is the gate
 * the button handlers share: they test it on entry, and those that open a dialog take it and leave
 * the release to the dialog's callback. The back key follows the same pattern, pointing at the
 * open dialog and then returning to quitting. ChallengeNo and ChallengeLv in the player data carry
 * the chosen mode into the scene change, with -1 for a normal run, and Start reads ChallengeNo
 * again to decide what to open.
 */
#include "screens/TitleManagerScript.h"

#include <algorithm>

#include "ads/AdManager.h"
#include "audio/SoundManager.h"
#include "common/EN_BGM_KIND.h"
#include "common/EN_GAMEN_ST.h"
#include "common/NumberFormat.h"
#include "data/PlayerDataManagerScript.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Label.h"
#include "run/GameManagerScript.h"
#include "screens/ButtonSound.h"
#include "screens/ChallengeSelDialogScript.h"
#include "screens/FadeCanvasScript.h"
#include "screens/LineDialogScript.h"
#include "screens/OutsidePages.h"
#include "screens/PopupScript.h"
#include "screens/SceneChange.h"

namespace kz {

namespace {

constexpr const char* kAllClearTitle = "全チャレンジクリア";
constexpr const char* kAllClearMessage = "クリアおめでとうございます。\n\n参りました。やり込んでいただいて、ありがとうございます。";

// The manager holds a single action, so setting one replaces the last; whatever ends a dialog has
// to put quitting back.
void BackKey(BackAction action) {
    if (GameManagerScript* gm = GameManagerScript::Instance()) gm->BackButtonAction = std::move(action);
}

void BackKeyQuits() {
    if (GameManagerScript* gm = GameManagerScript::Instance()) gm->SetBackButtonApplicationQuit();
}

bool AllChallengesCleared(const GameDataClass& data) {
    // Checked first because all_of is true for an empty list: a missing or short list must count
    // as not cleared.
    if (!data.ChStageClearNo || data.ChStageClearNo->size() < static_cast<size_t>(ChallengeSelDialogScript::kChallengeCount))
        return false;
    return std::all_of(data.ChStageClearNo->begin(), data.ChStageClearNo->end(), [](int32_t n) { return n >= 3; });
}

}  // namespace

// The stars already earned pick the level to play: 0, 1 and 2 give levels 0, 1 and 2, and 3 stars
// stay at level 2.
int TitleManagerScript::ChallengeLevelFor(int starsCleared) { return std::clamp(starsCleared, 0, 2); }

void TitleManagerScript::Awake() {
    if (GameManagerScript* gm = GameManagerScript::Instance()) gm->GamenStatus = EN_GAMEN_ST::TITLE;
}

void TitleManagerScript::Start() {
    // The game keeps its 60 frames a second here (a phone would drop to 30 on this screen).
    if (FadeSc) {
        FadeSc->GetNode().SetActive(true);
        FadeSc->FadeOut([self = eng::Handle<TitleManagerScript>(this)](int) {
            if (!self) return;
            // A popup opened on entry keeps the screen locked until it closes.
            if (!self->DialogOpen()) self->ButtonLock = false;
            if (self->AdManagerSc) self->AdManagerSc->ShowBanner();
            if (self->FadeSc) self->FadeSc->GetNode().SetActive(false);
        });
    }
    PlayerDataManagerScript* pdata = PlayerDataManagerScript::Instance();
    // The setting comes from the save itself, so 0 applies it without writing it back.
    if (pdata) SetSoundData(pdata->GameData.SoundMute, 0);
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayBGM(EN_BGM_KIND::BGM_MAIN);
    ButtonLock = true;
    // The application's one ad manager: the copy this screen's layout brings leaves at once.
    AdManagerSc = AdManager::Instance();
    ShowInfo(pdata);
    // A challenge number left over from the last start means the player was in challenge mode, so
    // the title goes on from there. A normal start resets it to -1.
    if (pdata && pdata->ChallengeNo != -1) {
        if (!pdata->GameData.ChallengeClear && AllChallengesCleared(pdata->GameData)) {
            if (PreOKDialog) {
                eng::Node& node = GetWorld().Instantiate(PreOKDialog, DialogCanvasObj.Get());
                if (auto* popup = node.GetComponent<PopupScript>()) {
                    popup->SetTitle(kAllClearTitle);
                    popup->SetSetumei(kAllClearMessage, 32);
                    popup->SetButtonCallBack([self = eng::Handle<TitleManagerScript>(this)](int) {
                        PlayButtonSound();
                        if (self) self->ButtonLock = false;
                        BackKeyQuits();
                    });
                }
            }
            // Recorded and saved at once, so the congratulation comes up a single time; later
            // entries open the challenge list instead.
            pdata->GameData.ChallengeClear = true;
            pdata->SaveData();
        } else {
            OpenChallengeSelect();
        }
    }
    // The back key quits, even with a dialog opened above: those close through their own buttons.
    BackKeyQuits();
    // Without a fade no callback will release the lock, so it is released here, unless an open
    // dialog still has to do it.
    if (!FadeSc && !DialogOpen()) ButtonLock = false;
}

void TitleManagerScript::ShowInfo(const PlayerDataManagerScript* pdata) {
    // The maximum with 0 comes before the cast: a negative score would otherwise turn into a huge
    // unsigned number.
    if (InfoLabel && pdata)
        InfoLabel->SetText("最高ポイント <b>" + Thousands(static_cast<uint64_t>(std::max<int64_t>(pdata->GameData.MaxPoint, 0))) +
                           "</b>　クリアしたステージ " + std::to_string(pdata->GameData.StageClearNo) + " / 96");
    if (!SaveNoticeLabel) return;
    const SaveProblem problem = pdata ? pdata->LastSaveProblem() : SaveProblem{};
    SaveNoticeLabel->GetNode().SetActive(static_cast<bool>(problem));
    if (problem) SaveNoticeLabel->SetText("セーブできません：" + SaveProblemNotice(problem));
}

bool TitleManagerScript::DialogOpen() const {
    if (!DialogCanvasObj) return false;
    for (const eng::Node* child : DialogCanvasObj->Children())
        if (child->ActiveSelf() && !child->IsDestroyRequested()) return true;
    return false;
}

void TitleManagerScript::StartButtonOn() {
    if (!ButtonPressed("start", ButtonLock)) return;
    ButtonLock = true;
    PlayButtonSound();
    PlayerDataManagerScript* pdata = PlayerDataManagerScript::Instance();
    // The mode choice appears only once the story is finished. Before that, or without the
    // dialog's template, the press starts a normal run directly, and the lock stays on so that a
    // second press cannot start a second load.
    if (!pdata || pdata->GameData.StoryClearNo < kStoryFinished || !PreModeSelDialogObj) {
        if (pdata) pdata->ChallengeNo = pdata->ChallengeLv = -1;
        ChangeGameGamen("ChangeMainScene");
        return;
    }
    eng::Node& node = GetWorld().Instantiate(PreModeSelDialogObj, DialogCanvasObj.Get());
    if (auto* popup = node.GetComponent<PopupScript>()) {
        // The callback goes through a handle because the popup calls it later, when this component
        // may be gone.
        popup->SetButtonCallBack([self = eng::Handle<TitleManagerScript>(this)](int k) {
            if (self) self->ModeChosen(k);
        });
        BackKey(BackAction("modesel.close", [p = eng::Handle<PopupScript>(popup)] {
            if (p) p->Button2();
        }));
    }
}

void TitleManagerScript::ModeChosen(int k) {
    PlayButtonSound();
    // 0 starts a normal run and 1 opens the challenge list; any other answer stays on the title,
    // so the back key returns to quitting.
    if (k == 0) {
        if (PlayerDataManagerScript* pdata = PlayerDataManagerScript::Instance()) pdata->ChallengeNo = pdata->ChallengeLv = -1;
        ChangeGameGamen("ChangeMainScene");
    } else if (k == 1) {
        OpenChallengeSelect();
    } else {
        BackKeyQuits();
    }
    ButtonLock = false;
}

void TitleManagerScript::OpenChallengeSelect() {
    if (!PreChSelDialogObj) return;
    eng::Node& node = GetWorld().Instantiate(PreChSelDialogObj, DialogCanvasObj.Get());
    auto* dialog = node.GetComponent<ChallengeSelDialogScript>();
    if (!dialog) return;
    // Receives the index of the chosen challenge, or -1 when none was chosen.
    dialog->ParentCallBack = [self = eng::Handle<TitleManagerScript>(this)](int c) {
        if (self) self->ChallengeChosen(c);
    };
    BackKey(BackAction("challenge.close", [d = eng::Handle<ChallengeSelDialogScript>(dialog)] {
        if (d) d->CloseButtonOn();
    }));
}

void TitleManagerScript::ChallengeChosen(int c) {
    PlayButtonSound();
    ButtonLock = false;
    if (c == -1) {
        BackKeyQuits();
        return;
    }
    PlayerDataManagerScript* pdata = PlayerDataManagerScript::Instance();
    if (!pdata) return;
    const auto& cleared = pdata->GameData.ChStageClearNo;
    // A missing list, or one too short to hold this challenge, counts as 0 stars and so gives
    // level 0.
    const int stars = cleared && c < static_cast<int>(cleared->size()) ? (*cleared)[static_cast<size_t>(c)] : 0;
    pdata->ChallengeNo = c;
    pdata->ChallengeLv = ChallengeLevelFor(stars);
    ChangeGameGamen("ChangeMainScene");
}

void TitleManagerScript::MenuButtonOn() {
    if (!ButtonPressed("menu", ButtonLock)) return;
    PlayButtonSound();
    ButtonLock = true;
    // The settings dialog takes the back key and unlocks the title when it closes.
    if (PreSettingDialog2Obj) GetWorld().Instantiate(PreSettingDialog2Obj, DialogCanvasObj.Get());
    else ButtonLock = false;
}

void TitleManagerScript::LineButtonOn() {
    if (!ButtonPressed("line", ButtonLock)) return;
    PlayButtonSound();
    ButtonLock = true;
    // With no dialog there is no callback to release the lock, so it is released before leaving.
    if (!PreLineDialog) {
        ButtonLock = false;
        return;
    }
    eng::Node& node = GetWorld().Instantiate(PreLineDialog, DialogCanvasObj.Get());
    if (auto* dialog = node.GetComponent<LineDialogScript>()) {
        // The answer is ignored: whichever button is pressed, the title is unlocked and the back
        // key quits again.
        dialog->SetButtonCallBack([self = eng::Handle<TitleManagerScript>(this)](int) {
            PlayButtonSound();
            if (self) self->ButtonLock = false;
            BackKeyQuits();
        });
        BackKey(BackAction("line.close", [d = eng::Handle<LineDialogScript>(dialog)] {
            if (d) d->CloseButtonOn();
        }));
    }
}

void TitleManagerScript::SpecialButtonOn() {
    // The lock is tested but not taken, as no dialog opens here that would release it.
    if (!ButtonPressed("apps", ButtonLock)) return;
    PlayButtonSound();
    // No store here: the maker's apps are the page shipped with the game.
    OpenOutsidePage(GetWorld(), "apps");
}

void TitleManagerScript::SetSoundData(bool mute, int save) {
    if (SoundManager* sound = SoundManager::Instance()) sound->SoundMute(mute);
    // Only 1 stores the setting; with any other value the sound changes and the save is left
    // alone.
    if (save != 1) return;
    if (PlayerDataManagerScript* pdata = PlayerDataManagerScript::Instance()) {
        pdata->GameData.SoundMute = mute;
        pdata->SaveData();
    }
}

void TitleManagerScript::ChangeGameGamen(std::string scene) { StartRoutine(ChangeGamen(std::move(scene))); }

// The name is taken by value so that the coroutine owns it; a reference would dangle once
// ChangeGameGamen returns.
eng::Routine TitleManagerScript::ChangeGamen(std::string scene) {
    if (FadeSc) {
        // The fade-in's callback switched this node off, so it has to be active again before it
        // can fade to black.
        FadeSc->GetNode().SetActive(true);
        FadeSc->FadeBlack(nullptr);
    }
    ReleaseAndCollect(GetWorld());
    // The load is held back: the routine waits until it is ready and only then lets the new scene
    // take over.
    Async = BeginHeldLoad(GetWorld(), scene);
    co_await WaitUntilReady(Async);
    // The next screen may take over before the fade to black has finished.
    AllowActivation(GetWorld(), *Async);
}

}  // namespace kz
