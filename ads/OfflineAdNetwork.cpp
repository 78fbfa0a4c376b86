/*
 * Plays the part of an ad network with cards made from templates. Load settles at once whether a
 * kind is ready, Show makes the card under the stage and hands it the callback, and the card
 * reports its own end. SetCards must come before Load, which fails for a kind without a card. The
 * fill setting steers both loading and outcome.
 */
#include "ads/OfflineAdNetwork.h"

#include "ads/AdCardScript.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"

namespace kz {

namespace {
constexpr int kHouseCards = 3;
// The AdKind values 0 to 3 index the four-element arrays directly.
size_t Index(AdKind kind) { return static_cast<size_t>(kind); }
}  // namespace

const char* AdKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner: return "banner";
        case AdKind::Interstitial: return "interstitial";
        case AdKind::Video: return "video";
        case AdKind::MediumRect: return "rectangle";
    }
    return "?";
}

OfflineAdNetwork::OfflineAdNetwork(eng::World& world, Setup setup)
    : world_(world), setup_(std::move(setup)), initialized_(setup_.initialized), random_(setup_.seed) {}

void OfflineAdNetwork::SetCards(const std::array<eng::TemplateRef, 4>& cards, eng::Handle<eng::Node> stage) {
    cards_ = cards;
    stage_ = stage;
}

AdCardScript* OfflineAdNetwork::Card(AdKind kind) const { return showing_[Index(kind)].Get(); }

void OfflineAdNetwork::Load(AdKind kind, std::function<void(bool loaded)> loaded) {
    // Without a card for the kind this network has no such ad.
    const bool ok = initialized_ && fill_ != AdFill::None && fill_ != AdFill::Fail && cards_[Index(kind)];
    ready_[Index(kind)] = ok;
    if (!ok) eng::Log::Dev(setup_.name, ": no ", AdKindName(kind), " loaded");
    // The answer comes before Load returns, so callers must be ready for it during the call.
    if (loaded) loaded(ok);
}

bool OfflineAdNetwork::Ready(AdKind kind) const {
    // A network set to fail says its video is ready and then fails to show it.
    if (kind == AdKind::Video && fill_ == AdFill::Fail) return initialized_ && cards_[Index(kind)];
    return ready_[Index(kind)];
}

void OfflineAdNetwork::Show(AdKind kind, Done done) {
    const size_t i = Index(kind);
    if (!Ready(kind) || !stage_) {
        if (done) done(AdResult::Failed);
        return;
    }
    if (fill_ == AdFill::Fail) {
        ready_[i] = false;
        if (done) done(AdResult::Failed);
        return;
    }
    // One card per kind: an earlier one goes away and its callback is never called.
    if (AdCardScript* up = Card(kind)) up->Withdraw();
    eng::Node& node = world_.Instantiate(cards_[i], stage_.Get());
    auto* card = node.GetComponent<AdCardScript>();
    if (!card) {
        world_.Destroy(node);
        if (done) done(AdResult::Failed);
        return;
    }
    showing_[i] = card;
    // Banners stay loaded while they are shown and hidden; the other kinds are used up.
    if (kind == AdKind::Interstitial || kind == AdKind::Video) ready_[i] = false;
    // Begin wraps the drawn number to the cards it has. Under Skip, even a video watched to its
    // end reports Skipped.
    card->Begin(random_.Range(0, kHouseCards), std::move(done), fill_ == AdFill::Skip ? AdResult::Skipped : AdResult::Finished);
}

void OfflineAdNetwork::Hide(AdKind kind) {
    if (AdCardScript* card = Card(kind)) card->Withdraw();
    showing_[Index(kind)].Reset();
}

}  // namespace kz
