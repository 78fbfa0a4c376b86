#include "screens/StageStartStoryScript.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/core/ComponentRegistry.h"

namespace kz {

bool StageStartStoryScript::SetStoryData(int first, int last, eng::Node& caller, bool from_run) {
    FirstStoryNo = first;
    LastStoryNo = last;
    CallerObj = caller;
    RunFlg = from_run;
    return true;
}

void StageStartStoryScript::Start() { Close(); }

void StageStartStoryScript::SkipButtonOn() { Close(); }

void StageStartStoryScript::Close() {
    if (closed_) return;
    closed_ = true;
    // The screen that opened the story carries on from its StoryEnd.
    if (CallerObj) eng::InvokeOperation(*CallerObj, "StoryEnd");
    GetWorld().Destroy(GetNode());
}

}  // namespace kz
