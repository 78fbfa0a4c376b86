/*
 * Decides when each ad loads, shows and goes away, and turns the networks' callbacks into flags.
 * Awake registers the manager and builds both networks; Start makes the first loads. A full-screen
 * ad passes through ShowInterstitial, InterstitialOpening and InterstitialClosed, which mute the
 * sound, request the next ad and put the sound back. A rewarded video started by MovieRewardPlay
 * reports through VideoEnded, whichever network played it. The show callbacks test a Handle to the
 * manager, so a late one does nothing once the manager is gone.
 */
#include "ads/AdManager.h"

#include "ads/AdCardScript.h"
#include "ads/OfflineAdNetwork.h"
#include "audio/SoundManager.h"
#include "data/PlayerDataManagerScript.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/Trace.h"

namespace kz {

namespace {

eng::Handle<AdManager>& Shared() {
    static eng::Handle<AdManager> h;
    return h;
}

struct StandIn {
    AdFill fill = AdFill::Ok;
    uint64_t seed = 0;
};
// Awake reads these settings once, so a change made later does not reach networks that are already
// built.
StandIn& StandInSettings() {
    static StandIn s;
    return s;
}

void Event(AdKind kind, const char* event) { eng::Trace::Event("ad", "kind", AdKindName(kind), "event", event); }

const char* ResultName(AdResult r) {
    switch (r) {
        case AdResult::Failed: return "failed";
        case AdResult::Skipped: return "skipped";
        case AdResult::Finished: return "finished";
    }
    return "?";
}

}  // namespace

AdManager* AdManager::Instance() { return Shared().Get(); }

void AdManager::SetStandIn(AdFill fill, uint64_t seed) { StandInSettings() = {fill, seed}; }
AdFill AdManager::StandInFill() { return StandInSettings().fill; }

AdManager::AdManager() = default;
AdManager::~AdManager() = default;

void AdManager::Awake() {
    // A second manager removes itself before it builds any network. Its primary_ stays null, which
    // is why Start and Update test duplicate_ and many other methods test primary_.
    if (AdManager* first = Instance(); first && first != this) {
        duplicate_ = true;
        GetWorld().Destroy(GetNode());
        return;
    }
    Shared() = this;
    GetWorld().DontDestroyOnLoad(GetNode());
    CustomBannerFlg = false;
    const StandIn& s = StandInSettings();
    // The secondary network starts uninitialised: the first look for a video initialises it.
    primary_ = std::make_unique<OfflineAdNetwork>(GetWorld(), OfflineAdNetwork::Setup{.name = "primary", .initialized = true, .seed = s.seed});
    // The XOR with a nonzero constant gives the secondary a different seed from the primary, while
    // both still follow from the one setting.
    secondary_ = std::make_unique<OfflineAdNetwork>(GetWorld(),
                                                    OfflineAdNetwork::Setup{.name = "secondary", .initialized = false, .seed = s.seed ^ 0x5ec0dull});
    for (OfflineAdNetwork* n : {primary_.get(), secondary_.get()}) n->SetFill(s.fill);
    // The array order must match the AdKind values: banner, interstitial, video, medium rectangle.
    primary_->SetCards({PreBannerCard, PreInterstitialCard, PreVideoCard, PreRectCard}, CardCanvas);
    secondary_->SetCards({eng::TemplateRef{}, eng::TemplateRef{}, PreVideoCard, eng::TemplateRef{}}, CardCanvas);
}

void AdManager::OnDestroy() {
    // Only the registered manager clears the shared handle; a duplicate on its way out must leave
    // the first one in place.
    if (Instance() == this) Shared().Reset();
}

void AdManager::Start() {
    if (duplicate_) return;
    // The offline Load calls back before it returns, so bannerLoaded_ is settled when Start goes
    // on.
    primary_->Load(AdKind::Banner, [this](bool ok) {
        bannerLoaded_ = ok;
        Event(AdKind::Banner, ok ? "loaded" : "nofill");
    });
    DougaStartFlg = BGMPauseFlg = is_close_interstitial = CustomBannerFirstFlg = false;
    if (!PDataMSc) PDataMSc = PlayerDataManagerScript::Instance();
    RequestInterstitial();
    InterstitialRequestedFlg = false;  // the run screen still renews it once
    primary_->Load(AdKind::Video, nullptr);
}

void AdManager::Update() {
    if (duplicate_) return;
    // A full-screen ad closed from outside (a test standing in for the network) goes away, and
    // the sound comes back as it does after any full-screen ad.
    if (!InterstitialCloseFlg || !BGMPauseFlg) return;
    if (AdCardScript* card = primary_->Card(AdKind::Interstitial)) card->Withdraw();
    RestoreSound();
}

bool AdManager::Reachable() const {
    // A world without platform services counts as online.
    auto* services = GetWorld().GetSystem<eng::PlatformServices>();
    return !services || services->Network().IsReachable();
}

AdCardScript* AdManager::ShowingCard(AdKind kind) const {
    // Awake makes both networks together, so this test covers secondary_ too.
    if (!primary_) return nullptr;
    if (AdCardScript* card = primary_->Card(kind)) return card;
    return secondary_->Card(kind);
}

// --- banners

void AdManager::ShowBanner() {
    if (!primary_ || !bannerLoaded_ || primary_->Showing(AdKind::Banner)) return;
    primary_->Show(AdKind::Banner, nullptr);
    Event(AdKind::Banner, "show");
}

void AdManager::HideBanner() {
    if (!primary_ || !primary_->Showing(AdKind::Banner)) return;
    primary_->Hide(AdKind::Banner);
    Event(AdKind::Banner, "hide");
}

bool AdManager::BannerShowing() const { return primary_ && primary_->Showing(AdKind::Banner); }

void AdManager::AdShowCustomBanner() {
    // CustomBannerFlg goes up even when no rectangle was ready, so further calls do nothing until
    // AdHideCustomBanner lowers it. The load happens once per manager, as a shown rectangle stays
    // ready for the next time.
    if (CustomBannerFlg || !primary_) return;
    if (!CustomBannerFirstFlg) {
        primary_->Load(AdKind::MediumRect, nullptr);
        CustomBannerFirstFlg = true;
    }
    if (primary_->Ready(AdKind::MediumRect)) {
        primary_->Show(AdKind::MediumRect, nullptr);
        Event(AdKind::MediumRect, "show");
    }
    CustomBannerFlg = true;
}

void AdManager::AdHideCustomBanner() {
    // The flag is raised only after primary_ was found to exist, so primary_ needs no test of its
    // own here.
    if (!CustomBannerFlg) return;
    primary_->Hide(AdKind::MediumRect);
    Event(AdKind::MediumRect, "hide");
    CustomBannerFlg = false;
}

// --- full-screen ad

void AdManager::RequestInterstitial() {
    InterstitialRequestedFlg = true;
    if (!primary_) return;
    if (is_close_interstitial) InterstitialLoaded = false;
    primary_->Load(AdKind::Interstitial, [this](bool ok) {
        InterstitialLoaded = ok;
        if (ok) Event(AdKind::Interstitial, "loaded");
        else InterstitialFailed("no fill");
    });
    is_close_interstitial = false;
}

bool AdManager::ShowInterstitial() {
    if (!Reachable()) return false;
    if (PDataMSc) PDataMSc->WebWaitFlg = true;
    if (InterstitialLoaded) {
        // The flags change before Show because Show can fail and call back at once.
        // InterstitialClosed then requests the next ad and sets InterstitialCloseFlg, and clearing
        // the flags afterwards would wipe out both results.
        InterstitialLoaded = false;
        InterstitialCloseFlg = false;
        InterstitialOpening();
        // A test's stand-in ad may have no card behind it: it closes when the test says so.
        if (primary_->Ready(AdKind::Interstitial))
            primary_->Show(AdKind::Interstitial, [h = eng::Handle<AdManager>(this)](AdResult) {
                if (h) h->InterstitialClosed();
            });
        return true;
    }
    // With nothing loaded, this call only requests an ad and returns false, even if the load
    // succeeds at once. The next call can show it.
    RequestInterstitial();
    return false;
}

void AdManager::InterstitialOpening() {
    Event(AdKind::Interstitial, "show");
    BGMPauseFlg = true;
    if (SoundManager* sound = SoundManager::Instance()) sound->SoundMute(true);
}

void AdManager::InterstitialClosed() {
    Event(AdKind::Interstitial, "close");
    // Set before the request, so that RequestInterstitial drops the loaded state of the ad just
    // used. Every result leads here, a failed show included.
    is_close_interstitial = true;
    RequestInterstitial();
    InterstitialCloseFlg = true;
    RestoreSound();
}

void AdManager::InterstitialFailed(const char* message) {
    eng::Log::Dev("HandleFailedToReceiveAd event received with message: ", message);
    Event(AdKind::Interstitial, "failed");
    is_close_interstitial = true;
    InterstitialCloseFlg = true;
}

void AdManager::RestoreSound() {
    // The flag lets the sound be restored once per ad. The saved setting is applied instead of a
    // plain unmute, so a player who had muted the game stays muted.
    if (!BGMPauseFlg) return;
    BGMPauseFlg = false;
    if (SoundManager* sound = SoundManager::Instance(); sound && PDataMSc) sound->SoundMute(PDataMSc->GameData.SoundMute);
}

// --- rewarded video

bool AdManager::CheckMoviewJyunbi() {
    // The first call made while online initialises the secondary and loads its video, yet still
    // answers for the primary. From the next call on, a ready secondary is enough for true.
    if (!Reachable() || !primary_) return false;
    if (secondary_->Initialized() && secondary_->Ready(AdKind::Video)) return true;
    if (!secondary_->Initialized()) {
        secondary_->Initialize();
        secondary_->Load(AdKind::Video, nullptr);
    }
    return primary_->Ready(AdKind::Video);
}

void AdManager::MovieRewardPlay() {
    // The flag and the cleared outcome must be in place before either network shows, since a
    // failed show reports back before Show returns and would otherwise be overwritten.
    DougaStartFlg = true;
    if (!PDataMSc) PDataMSc = PlayerDataManagerScript::Instance();
    if (PDataMSc) {
        PDataMSc->DougaOK = PDataMSc->DougaClose = false;
        PDataMSc->WebWaitFlg = true;
    }
    if (secondary_->Initialized() && secondary_->Ready(AdKind::Video)) {
        Event(AdKind::Video, "show");
        secondary_->Show(AdKind::Video, [h = eng::Handle<AdManager>(this)](AdResult r) {
            if (h) h->SecondaryDone(r);
        });
        return;
    }
    if (!secondary_->Initialized()) {
        secondary_->Initialize();
        secondary_->Load(AdKind::Video, nullptr);
    }
    const bool shown = Show([h = eng::Handle<AdManager>(this)] {
        if (h) h->VideoEnded(true);
    });
    // Nothing to show after all: the video ends at once unpaid, so the screen waiting on it goes on.
    if (!shown) VideoEnded(false);
}

bool AdManager::Show(std::function<void()> handler) {
    // Tested before the handler is stored, so a refused call leaves an earlier handler as it was.
    if (!primary_->Ready(AdKind::Video)) return false;
    rewardedHandler = std::move(handler);
    Event(AdKind::Video, "show");
    primary_->Show(AdKind::Video, [h = eng::Handle<AdManager>(this)](AdResult r) {
        if (h) h->PrimaryVideoDone(r);
    });
    return true;
}

void AdManager::SecondaryDone(AdResult r) {
    // The next video is loaded first, whether or not the outcome still counts. After that, a
    // lowered DougaStartFlg means the play was already settled and the result is dropped.
    secondary_->Load(AdKind::Video, nullptr);
    if (!DougaStartFlg) return;
    if (r == AdResult::Failed) eng::Log::Dev("The ad failed to be shown.");
    else if (r == AdResult::Skipped) eng::Log::Dev("The ad was skipped.");
    Event(AdKind::Video, ResultName(r));
    VideoEnded(r == AdResult::Finished);
}

void AdManager::PrimaryVideoDone(AdResult r) {
    Event(AdKind::Video, ResultName(r));
    if (r == AdResult::Finished && rewardedHandler) {
        // The handler is taken out and the member cleared before the call, so a handler that
        // starts another video can store a new one without losing it.
        const std::function<void()> handler = std::move(rewardedHandler);
        rewardedHandler = nullptr;
        handler();
    }
    // Closed: the next video loads; closed before the reward it ends unpaid.
    if (!primary_->Ready(AdKind::Video)) primary_->Load(AdKind::Video, nullptr);
    // A paid video has already lowered DougaStartFlg through the handler, so this does not turn it
    // into an unpaid one.
    if (DougaStartFlg) VideoEnded(false);
}

// Lowers DougaStartFlg, so one play settles once. A finished video leaves DougaOK and DougaClose
// both true; a skipped or failed one leaves DougaOK false and DougaClose true.
void AdManager::VideoEnded(bool paid) {
    DougaStartFlg = false;
    if (!PDataMSc) return;
    PDataMSc->DougaOK = paid;
    PDataMSc->DougaClose = true;
}

}  // namespace kz
