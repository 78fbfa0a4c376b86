#pragma once
// The ad manager, one of the managers that live as long as the application.
// STAND-IN(ads): it shows nothing: no ad network loads a full-screen ad, so ShowInterstitial
// answers false and no screen change waits for one, and the banner is never up. A test may stand
// a loaded ad in (InterstitialLoaded) to see when the screens show one and wait for it to close.
#include "engine/core/Component.h"

namespace kz {

class AdManager : public eng::Component {
public:
    static AdManager* Instance();

    bool InterstitialCloseFlg = false;
    /// A full-screen ad has been requested since the application started.
    bool InterstitialRequestedFlg = false;

    /// A full-screen ad is loaded and can be shown; no network sets it in this build.
    bool InterstitialLoaded = false;

    void RequestInterstitial() { InterstitialRequestedFlg = true; }
    /// Shows the loaded ad (true; InterstitialCloseFlg is set again when it closes), or false.
    bool ShowInterstitial() {
        if (!InterstitialLoaded) return false;
        InterstitialLoaded = false;
        InterstitialCloseFlg = false;
        return true;
    }
    void ShowBanner() {}
    void HideBanner() {}

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace kz
