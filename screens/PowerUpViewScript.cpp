/*
 * Draws one upgrade row and its level-up effect. ShowLevel sets the texts and leaves the
 * brightness to SetLook, while LevelUpStart shows the effect and starts a timed routine that hides
 * it. Handles are tested before use, so a row may lack parts.
 */
#include "screens/PowerUpViewScript.h"

#include <string>

#include "common/NumberFormat.h"
#include "engine/anim/Animator.h"
#include "engine/core/Node.h"
#include "engine/time/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace kz {

namespace {

// Holds a handle because the node may be destroyed during the wait.
eng::Routine HideAfter(eng::Handle<eng::Node> node, float seconds) {
    co_await eng::WaitSeconds(seconds);
    if (node) node->SetActive(false);
}

// Only the alpha changes: each part keeps the colour the layout gives it (a price in dark on its
// pale button, the captions in white on the row).
template <class G>
void Tint(const eng::Handle<G>& g, float alpha) {
    if (g) g->SetAlpha(alpha);
}

}  // namespace

void PowerUpViewScript::ShowLevel(int level, int64_t cost, bool canBuy) {
    // The -1 must be caught before the cast below, which would turn it into 18446744073709551615.
    const bool max = cost == -1;
    // Shows the level on offer, not the one owned: a stored level of 4 reads "5".
    if (LvNumText) LvNumText->SetText(max ? std::string("MAX") : std::to_string(level + 1));
    if (PointNumText) {
        PointNumText->GetNode().SetActive(!max);
        if (!max) PointNumText->SetText(Thousands(static_cast<uint64_t>(cost)));
    }
    if (PointImage) PointImage->GetNode().SetActive(!max);
    SetLook(canBuy);
}

void PowerUpViewScript::SetLook(bool enabled) {
    const float alpha = enabled ? 1.0f : kDisabledAlpha;
    // The arrow is hidden outright when the level cannot be bought; the other parts are only
    // faded.
    if (UpImage) UpImage->GetNode().SetActive(enabled);
    Tint(LvText, alpha);
    Tint(LvNumText, alpha);
    Tint(PointNumText, alpha);
    Tint(SetumeiText, alpha);
    Tint(PointImage, alpha);
    Tint(UpImage, alpha);
    Tint(KindImage, alpha);
}

void PowerUpViewScript::ShowRecommended(bool show) {
    if (OsusumeObj) OsusumeObj->SetActive(show);
}

void PowerUpViewScript::LevelUpStart() {
    if (!LevelupAnimator) return;
    eng::Node& effect = LevelupAnimator->GetNode();
    effect.SetActive(true);
    LevelupAnimator->Play("Init", 0);
    StartRoutine(HideAfter(eng::Handle<eng::Node>(&effect), kLevelUpSeconds));
}

// A HideAfter still waiting is not cancelled here.
void PowerUpViewScript::LevelUpEnd() {
    if (LevelupAnimator) LevelupAnimator->GetNode().SetActive(false);
}

}  // namespace kz
