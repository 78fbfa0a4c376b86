/*
 * Swaps the bottom banner for the medium rectangle while the dialog is open, and undoes this on
 * closing. Start saves the banner state and the back action, then stops time; Close puts them
 * back. Button, back key and OnDestroy all end in Close, and closed_ keeps it to one run.
 */
#include "ads/CustomBannerScript.h"

#include "ads/AdManager.h"
#include "data/PlayerDataManagerScript.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "run/GameManagerScript.h"
#include "screens/ButtonSound.h"

namespace kz {

void CustomBannerScript::Start() {
    started_ = true;
    AdManager* ads = AdManager::Instance();
    // Read before HideBanner, or the banner would never count as showing and would not return.
    CheckBanner = ads && ads->BannerShowing();
    if (ads) {
        ads->HideBanner();
        ads->AdShowCustomBanner();
    }
    if (GameManagerScript* gm = GameManagerScript::Instance()) {
        BackUpAction = gm->BackButtonAction;
        gm->BackButtonAction = BackAction("banner.close", [h = eng::Handle<CustomBannerScript>(this)] {
            if (h) h->CloseButtonOn();
        });
    }
    GetWorld().GetTime().timeScale = 0;
}

void CustomBannerScript::CloseButtonOn() {
    if (closed_) return;
    PlayButtonSound();
    Close(true);
}

void CustomBannerScript::Close(bool restoreBackKey) {
    // Set first, so the OnDestroy that follows the Destroy below does not close again.
    closed_ = true;
    AdManager* ads = AdManager::Instance();
    if (ads) ads->AdHideCustomBanner();
    GameManagerScript* gm = GameManagerScript::Instance();
    if (gm && restoreBackKey) gm->BackButtonAction = BackUpAction;
    BackUpAction = nullptr;
    if (PlayerDataManagerScript* pdata = PlayerDataManagerScript::Instance()) pdata->CustomBannerDialogFlg = false;
    if (gm && gm->FadeOnOff)
        if (eng::Node* fade = GetWorld().FindWithTag("FadeCanvasTag")) fade->SetActive(true);
    // When OnDestroy leads here, the node may already be on its way out.
    if (!GetNode().IsDestroyRequested()) GetWorld().Destroy(GetNode());
    GetWorld().GetTime().timeScale = 1;
    if (CheckBanner && ads) ads->ShowBanner();
    CheckBanner = false;
}

void CustomBannerScript::OnDestroy() {
    // Gone with its screen: the next screen sets its own back key.
    if (started_ && !closed_) Close(false);
}

}  // namespace kz
