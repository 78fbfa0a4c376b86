#include "screens/StageStartStoryScript.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "run/RunGameManagerScript.h"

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
    if (CallerObj && RunFlg)
        if (auto* run = CallerObj->GetComponent<RunGameManagerScript>()) run->StoryEnd();
    GetWorld().Destroy(GetNode());
}

}  // namespace kz
