#pragma once
// The story dialog shown inside the run and result screens.
// STAND-IN(story): it has no episode to show: it accepts the request, and on its first frame tells its caller that the
// story is over and goes away, so a run that waits for it carries on.
#include "engine/core/Component.h"

namespace eng {
class Node;
}

namespace kz {

class StageStartStoryScript : public eng::Component {
public:
    int FirstStoryNo = 0, LastStoryNo = 0;
    eng::Handle<eng::Node> CallerObj;
    bool RunFlg = false;

    /// True when the dialog will show something (and later report back to the caller).
    bool SetStoryData(int first, int last, eng::Node& caller, bool from_run);
    void SkipButtonOn();

    void Start() override;

private:
    void Close();
    bool closed_ = false;
};

}  // namespace kz
