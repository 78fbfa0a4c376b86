/*
 * Puts a title and a story number on one list entry and hands presses to the callback it was
 * given. A press starts a countdown that Update runs down.
 */
#include "screens/StorySelectBarScript.h"

#include "engine/core/World.h"
#include "engine/ui/Label.h"
#include "screens/GTextDataScript.h"

namespace kz {

void StorySelectBarScript::SetStoryBar(int story, CallBackInt callback) {
    StoryNo = story;
    ParentCallBack = std::move(callback);
    if (StoryText && story >= 0 && story < GTextDataScript::kStoryCount)
        StoryText->SetText(GTextDataScript::StoryTitle[static_cast<size_t>(story)]);
}

void StorySelectBarScript::Start() {
    TouchCt = 0;
    TouchFlg = false;
}

void StorySelectBarScript::Button0() {
    if (TouchFlg) return;
    TouchCt = kPressGap;
    // Set before the callback runs, so a press made from inside it is already refused.
    TouchFlg = true;
    if (ParentCallBack) ParentCallBack(StoryNo);
}

void StorySelectBarScript::Update() {
    if (!TouchFlg) return;
    TouchCt -= GetWorld().GetTime().DeltaTime();
    if (TouchCt <= 0) TouchFlg = false;
}

}  // namespace kz
