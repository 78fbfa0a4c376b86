#pragma once
// One entry of the story list: the episode's title; a press reports its story number, at most
// once every 0.5 s (two quick presses open one reading dialog).
#include "common/CallBackInt.h"
#include "engine/core/Component.h"

namespace eng {
class Label;
}

namespace kz {

class StorySelectBarScript : public eng::Component {
public:
    static constexpr float kPressGap = 0.5f;

    eng::Handle<eng::Label> StoryText;
    int StoryNo = 0;
    CallBackInt ParentCallBack;
    bool TouchFlg = false;
    float TouchCt = 0;

    template <class V>
    void Fields(V& v) {
        v("StoryText", StoryText);
    }
    template <class O>
    void Operations(O& o) {
        o("Button0", &StorySelectBarScript::Button0);
    }

    void SetStoryBar(int story, CallBackInt callback);
    void Button0();

    void Start() override;
    void Update() override;
    void OnDestroy() override { ParentCallBack = nullptr; }
};

}  // namespace kz
