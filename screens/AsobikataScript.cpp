/*
 * Drives a paged dialog from one index, PageNo: the back and next handlers shift it by one, and
 * DrawPage clamps it and redraws buttons, picture and texts from it.
 */
#include "screens/AsobikataScript.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Trace.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "screens/ButtonSound.h"

namespace kz {

void AsobikataScript::Start() {
    PageNo = 0;
    eng::Trace::Event("dialog", "open", GetNode().Name());
    DrawPage();
}

void AsobikataScript::DrawPage() {
    // The handlers step PageNo without a bounds check, so this clamp keeps the array indexes below
    // valid: a step back from 0 gives -1 and lands on 0 again.
    PageNo = std::clamp(PageNo, 0, kPageCount - 1);
    const auto p = static_cast<size_t>(PageNo);
    if (BackButtonObj) BackButtonObj->SetActive(PageNo != 0);
    if (NextButtonObj) NextButtonObj->SetActive(PageNo != kPageCount - 1);
    if (TitleLabel) TitleLabel->SetText(TutoTitleString[p]);
    if (ImageView && TutoSpAtlas) ImageView->SetSprite(TutoSpAtlas->GetSprite(TutoSpriteName[p]));
    if (SetumeiLabel) SetumeiLabel->SetText(TutoSetumeiString[p]);
}

void AsobikataScript::ModoruButtonOn() {
    ButtonPressed("howto.back", false);
    PlayButtonSound();
    PageNo -= 1;
    DrawPage();
}

void AsobikataScript::NextButtonOn() {
    ButtonPressed("howto.next", false);
    PlayButtonSound();
    PageNo += 1;
    DrawPage();
}

void AsobikataScript::CloseButtonOn() {
    // Once destruction has been requested the press is refused, so a second close does not report
    // twice.
    if (!ButtonPressed("howto.close", GetNode().IsDestroyRequested())) return;
    PlayButtonSound();
    eng::Trace::Event("dialog", "close", GetNode().Name());
    // Taken out of the member first, because OnDestroy clears it; the local copy is still callable
    // after Destroy.
    const auto callback = std::move(CloseButtonCallBack);
    CloseButtonCallBack = nullptr;
    GetWorld().Destroy(GetNode());
    if (callback) callback(false);
}

}  // namespace kz
