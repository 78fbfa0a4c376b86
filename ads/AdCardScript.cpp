/*
 * Runs one card from Begin until its button closes it or the network withdraws it. Update adds up
 * unscaled time, which fills the progress bar and decides when CloseButtonOn may act. Both ways
 * out set closed_, which stops the clock and further presses.
 */
#include "ads/AdCardScript.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace kz {

void AdCardScript::Begin(int page, AdNetwork::Done done, AdResult outcome) {
    done_ = std::move(done);
    outcome_ = outcome;
    elapsed_ = 0;
    if (Pages) {
        const auto& cards = Pages->Children();
        for (size_t i = 0; i < cards.size(); ++i) cards[i]->SetActive(static_cast<int>(i) == page % static_cast<int>(cards.size()));
    }
    Update();
}

bool AdCardScript::CanClose() const { return !closed_ && elapsed_ >= CloseAfter; }

void AdCardScript::Update() {
    if (closed_) return;
    elapsed_ += GetWorld().GetTime().UnscaledDeltaTime();
    if (Progress && Seconds > 0) Progress->fillAmount = std::clamp(elapsed_ / Seconds, 0.0f, 1.0f);
    if (CloseButton) CloseButton->interactable = CanClose();
}

void AdCardScript::CloseButtonOn() {
    if (!CanClose()) return;
    closed_ = true;
    // With Seconds at 15, closing at 9 s reports Skipped and closing at 15 s reports outcome_.
    const AdResult result = Seconds > 0 && elapsed_ < Seconds ? AdResult::Skipped : outcome_;
    // Moved to a local so the callback runs last, with done_ already cleared.
    AdNetwork::Done done = std::move(done_);
    done_ = nullptr;
    GetWorld().Destroy(GetNode());
    if (done) done(result);
}

void AdCardScript::Withdraw() {
    closed_ = true;
    done_ = nullptr;
    GetWorld().Destroy(GetNode());
}

}  // namespace kz
