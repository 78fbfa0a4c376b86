#pragma once
// The reading dialog of the story list: types out an episode seen before, line by line, as the
// story dialog does but on the game's clock and without picture pages or the power-up tutorial
// (the first result screen's story stops after line 10). After the last line it offers the next
// seen episode and closing; closing shows the list again.
// Trace: `story open=N end=N`, `story line no=N`, `story end`.
#include "engine/core/Component.h"
#include "screens/StoryTyping.h"

namespace eng {
class Label;
class Node;
}

namespace kz {

class YomikaesiStoryScript : public eng::Component {
public:
    static constexpr float kCloseButtonX = -150;  // beside the next button

    eng::Handle<eng::Label> TextMesh;
    eng::Handle<eng::Node> TouchLabelObj, SkipObj, NextButtonObj, CloseButtonObj;
    bool TouchOnFlg = false;
    bool EndFlg = false;
    int SetumeiNo = 0;
    int ViewClearNo = 0;
    bool TypeEffectFlg = false;
    StoryTyping Typing;  // FinishMojiNum, TypeMojiCt, TypeMojiTimeCt and the string builders
    eng::Handle<eng::Node> OyaObj;

    template <class V>
    void Fields(V& v) {
        v("TextMesh", TextMesh);
        v("TouchLabelObj", TouchLabelObj);
        v("SkipObj", SkipObj);
        v("NextButtonObj", NextButtonObj);
        v("CloseButtonObj", CloseButtonObj);
    }
    template <class O>
    void Operations(O& o) {
        o("OnTap", &YomikaesiStoryScript::OnTap);
        o("SkipButtonOn", &YomikaesiStoryScript::SkipButtonOn);
        o("NextButtonOn", &YomikaesiStoryScript::NextButtonOn);
        o("CloseButtonOn", &YomikaesiStoryScript::CloseButtonOn);
    }

    void SetStoryData(int story, eng::Node& list);
    void OnTap();
    void SkipButtonOn();
    void NextButtonOn();
    void CloseButtonOn();
    /// The next button is offered after story `story` when `story_clear_no` stories were seen.
    static bool NextOffered(int story, int story_clear_no);

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void BeginLine();
    void CompleteLine();
    void ShowEndButtons();
    bool closed_ = false;
};

}  // namespace kz
