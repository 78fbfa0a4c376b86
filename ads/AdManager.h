#pragma once
// The ad manager, one of the managers that live as long as the application.
// STAND-IN(ads): it shows nothing: a full-screen ad is never shown (ShowInterstitial answers
// false, so no screen change waits for one) and the banner is never up.
#include "engine/core/Component.h"

namespace kz {

class AdManager : public eng::Component {
public:
    static AdManager* Instance();

    bool InterstitialCloseFlg = false;
    /// A full-screen ad has been requested since the application started.
    bool InterstitialRequestedFlg = false;

    void RequestInterstitial() { InterstitialRequestedFlg = true; }
    bool ShowInterstitial() { return false; }
    void HideBanner() {}

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace kz
