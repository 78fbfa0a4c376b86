/*
 * Carries the settings dialog from opening to closing. Start finds the title manager and the
 * dialog canvas, applies the saved sound setting and takes over the back key; the buttons then
 * switch the sound, open an outside page or swap the dialog for the story list. The managers are
 * checked for null before use, so the dialog also opens where one is absent.
 */
#include "screens/SettingDialogScript2.h"

#include "audio/SoundManager.h"
#include "data/PlayerDataManagerScript.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/Trace.h"
#include "engine/ui/Label.h"
#include "run/GameManagerScript.h"
#include "screens/ButtonSound.h"
#include "screens/OutsidePages.h"
#include "screens/TitleManagerScript.h"

namespace kz {

void SettingDialogScript2::Start() {
    if (eng::Node* node = GetWorld().Find("TitleManager")) TMSc = node->GetComponent<TitleManagerScript>();
    if (const PlayerDataManagerScript* pdata = PlayerDataManagerScript::Instance()) SetSoundData(pdata->GameData.SoundMute, 0);
    DialogCanvasObj = GetWorld().Find("DialogCanvas");
    eng::Trace::Event("dialog", "open", GetNode().Name());
    // The action can outlast the dialog, so it holds a handle and does nothing once the dialog is
    // gone.
    if (GameManagerScript* gm = GameManagerScript::Instance())
        gm->BackButtonAction = BackAction(CloseName(), [self = eng::Handle<SettingDialogScript2>(this)] {
            if (self) self->CloseDialog();
        });
}

void SettingDialogScript2::SetSoundData(bool mute, int save) {
    if (SoundManager* sound = SoundManager::Instance()) sound->SoundMute(mute);
    if (SoundLabel) SoundLabel->SetText(mute ? "音を出す" : "音を消す");
    if (save != 1) return;
    if (PlayerDataManagerScript* pdata = PlayerDataManagerScript::Instance()) {
        pdata->GameData.SoundMute = mute;
        pdata->SaveData();
    }
}

void SettingDialogScript2::CloseDialog() {
    // The destroy request is passed along so that a second press on a closing dialog can be
    // refused before it unlocks the title again.
    if (!ButtonPressed(CloseName(), GetNode().IsDestroyRequested())) return;
    if (TMSc) TMSc->ButtonLock = false;
    PlayButtonSound();
    eng::Trace::Event("dialog", "close", GetNode().Name());
    GetWorld().Destroy(GetNode());
    if (GameManagerScript* gm = GameManagerScript::Instance()) gm->SetBackButtonApplicationQuit();
}

void SettingDialogScript2::SoundButtonOn() {
    ButtonPressed("settings.sound", false);
    // Without a sound manager the sound counts as on, so the press saves it as muted.
    const SoundManager* sound = SoundManager::Instance();
    // Switching off is silent, switching on clicks.
    SetSoundData(!(sound && sound->volume.Mute), 1);
    PlayButtonSound();
}

void SettingDialogScript2::KaisouButtonOn() {
    ButtonPressed("settings.story", false);
    PlayButtonSound();
    if (!PreKaisouDialogObj) {
        eng::Log::Dev("settings: this dialog has no story list");
        return;
    }
    // The list takes this dialog's place under the same canvas; unlike CloseDialog, this leaves
    // the title's lock and the back key as they are.
    GetWorld().Instantiate(PreKaisouDialogObj, DialogCanvasObj.Get());
    GetWorld().Destroy(GetNode());
}

void SettingDialogScript2::TwitterButtonOn() {
    ButtonPressed("settings.social", false);
    PlayButtonSound();
    if (PlayerDataManagerScript* pdata = PlayerDataManagerScript::Instance()) pdata->WebWaitFlg = true;
    OpenOutsidePage(GetWorld(), "social");
}

void SettingDialogScript2::HttpJumpButtonOn() {
    ButtonPressed("settings.privacy", false);
    PlayButtonSound();
    if (PlayerDataManagerScript* pdata = PlayerDataManagerScript::Instance()) pdata->WebWaitFlg = true;
    OpenOutsidePage(GetWorld(), "privacy");
}

}  // namespace kz
