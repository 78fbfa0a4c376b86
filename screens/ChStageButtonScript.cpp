/*
 * Paints a row of stars from a count and passes presses on to the dialog, which traces and locks
 * them.
 */
#include "screens/ChStageButtonScript.h"

#include "engine/ui/Image.h"
#include "screens/ChallengeSelDialogScript.h"

namespace kz {

void ChStageButtonScript::SetStarNum(int count) {
    if (!ModeSelSpAtlas) return;
    // With count 2, stars 0 and 1 are lit and star 2 is dark; empty image handles are skipped.
    for (int i = 0; i < static_cast<int>(StarImage.size()); ++i)
        if (eng::Image* star = StarImage[static_cast<size_t>(i)].Get())
            star->SetSprite(ModeSelSpAtlas->GetSprite(i < count ? "star" : "star_black"));
}

void ChStageButtonScript::ButtonOn() {
    if (ChSelDialogSc) ChSelDialogSc->ButtonChOn(ButtonNo);
}

}  // namespace kz
