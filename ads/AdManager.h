#pragma once
// The ad manager, one of the managers that live as long as the application. It drives the two ad
// networks: the primary's bottom banner, full-screen ad, rewarded video and medium rectangle, and
// the secondary's rewarded video, which is tried first (the primary's is the fallback). Sound is
// silenced while a full-screen ad shows and comes back as the save has it.
//
// Both networks are offline stand-ins (OfflineAdNetwork): their ads are the game's own cards on a
// canvas that outlives the screens, and nothing is fetched. SetStandIn (from --ads and --seed)
// says whether they fill, fail or end videos skipped. A test may also stand a loaded full-screen
// ad in (InterstitialLoaded) or close it by setting InterstitialCloseFlg.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "ads/AdNetwork.h"
#include "engine/core/Component.h"
#include "engine/core/Template.h"

namespace kz {

class AdCardScript;
class OfflineAdNetwork;
class PlayerDataManagerScript;

class AdManager : public eng::Component {
public:
    static AdManager* Instance();
    /// How the offline networks behave, for every ad manager made from now on.
    static void SetStandIn(AdFill fill, uint64_t seed);
    static AdFill StandInFill();

    bool is_close_interstitial = false;  // the current full-screen ad is used up
    bool InterstitialCloseFlg = false;   // cleared when a full-screen ad shows, set when it is gone
    /// The run screen has asked for a full-screen ad since the application started.
    bool InterstitialRequestedFlg = false;
    /// The current full-screen ad is loaded and can be shown.
    bool InterstitialLoaded = false;
    eng::Handle<PlayerDataManagerScript> PDataMSc;
    bool BGMPauseFlg = false;    // sound was muted for a full-screen ad
    bool DougaStartFlg = false;  // a rewarded video has not told its outcome yet
    bool CustomBannerFlg = false;
    bool CustomBannerFirstFlg = false;
    std::function<void()> rewardedHandler;
    eng::Handle<eng::Node> CardCanvas;
    eng::TemplateRef PreBannerCard, PreInterstitialCard, PreVideoCard, PreRectCard;

    template <class V>
    void Fields(V& v) {
        v("CardCanvas", CardCanvas);
        v("PreBannerCard", PreBannerCard);
        v("PreInterstitialCard", PreInterstitialCard);
        v("PreVideoCard", PreVideoCard);
        v("PreRectCard", PreRectCard);
    }

    AdManager();
    ~AdManager() override;

    void ShowBanner();
    void HideBanner();
    /// The bottom banner exists (it was loaded on the first frame).
    bool CheckBanner() const { return bannerLoaded_; }
    bool BannerShowing() const;
    void RequestInterstitial();
    /// True when a full-screen ad is now showing (InterstitialCloseFlg is set again once it is gone).
    bool ShowInterstitial();
    bool CheckMoviewJyunbi();
    /// Starts a rewarded video; its outcome arrives in DougaOK and DougaClose of the player data.
    void MovieRewardPlay();
    /// The primary network's rewarded video, with `handler` run when it pays; false when none is loaded.
    bool Show(std::function<void()> handler);
    void AdShowCustomBanner();
    void AdHideCustomBanner();

    OfflineAdNetwork& Primary() { return *primary_; }
    OfflineAdNetwork& Secondary() { return *secondary_; }
    /// The card up for `kind` on either network (tests, the bot).
    AdCardScript* ShowingCard(AdKind kind) const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool Reachable() const;
    void InterstitialOpening();
    void InterstitialClosed();
    void InterstitialFailed(const char* message);
    void RestoreSound();
    void SecondaryDone(AdResult r);
    void PrimaryVideoDone(AdResult r);
    void VideoEnded(bool paid);

    std::unique_ptr<OfflineAdNetwork> primary_, secondary_;
    bool duplicate_ = false;
    bool bannerLoaded_ = false;
};

}  // namespace kz
