/*
 * Copies one row of the shared page tables into the title, picture and text; a number outside the
 * tables changes nothing, and a missing widget is skipped without stopping the others.
 */
#include "screens/StoryTutoImageScript.h"

#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "screens/GTextDataScript.h"

namespace kz {

void StoryTutoImageScript::SetTutoImage(int n) {
    if (n < 0 || n >= GTextDataScript::kPageCount) return;
    const auto i = static_cast<size_t>(n);
    if (TitleLabel) TitleLabel->SetText(GTextDataScript::TutoTitleString[i]);
    if (ImageView && TutoSpAtlas) ImageView->SetSprite(TutoSpAtlas->GetSprite(GTextDataScript::TutoSpriteName[i]));
    if (SetumeiLabel) SetumeiLabel->SetText(GTextDataScript::TutoSetumeiString[i]);
}

}  // namespace kz
