#pragma once
// The story dialog, laid over the run screen (the run paused) or the result screen. It types out
// the lines of one story or of several in a row, a tap completes a line or goes on to the next;
// after the last line come the story's picture pages, if it has any. The first result screen's
// story ends with a guided walk through the power-up panel (lines 11-18): its special lines wait
// for the highlighted button, which the dialog presses for the player. When everything is shown it
// calls StoryEnd on the screen manager that opened it and goes away 0.05 s later.
//
// Typing runs on unscaled time: the run screen pauses the game (time scale 0) while it shows.
// Trace: `story open=FIRST end=END`, `story line no=N`, `story page no=N`, `story end`,
// `tutorial press=kyouka|atkup|close`.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "screens/EN_RESULT_TUTORIAL_KIND.h"
#include "screens/StoryTyping.h"

namespace eng {
class Image;
class Label;
class Node;
}

namespace kz {

class GTextDataScript;
class PowerUpTutorialTarget;

class StageStartStoryScript : public eng::Component {
public:
    static constexpr int kTutoLineCount = 19;  // lines 0-18 of the first result screen's story

    eng::Handle<eng::Label> TextMesh;
    eng::Handle<eng::Node> TouchLabelObj;
    bool TouchOnFlg = false;
    bool EndFlg = false;
    int SetumeiNo = 0;
    int ViewClearNo = 0;
    int EndClearNo = 0;
    eng::Handle<eng::Node> OyaManagerObj;
    bool BattleSceneFlg = false;
    bool TypeEffectFlg = false;
    int ImageNo = 0;
    StoryTyping Typing;  // FinishMojiNum, TypeMojiCt, TypeMojiTimeCt and the string builders
    eng::Handle<eng::Node> SkipObj;
    std::array<EN_RESULT_TUTORIAL_KIND, kTutoLineCount> TouchKind{};
    eng::Handle<eng::Image> BackImage;
    eng::Handle<eng::Node> BackImageObj;
    eng::Handle<eng::Node> TutoKyoukaObj, TutoPowerUpObj, TutoCloseObj;
    eng::Handle<eng::Node> OyaObj;
    eng::TemplateRef PreStoryImageObj;
    eng::Handle<eng::Node> ViewTutoImageObj;
    int ImageViewNo = -1;
    eng::Handle<eng::Node> RightUpObj;
    // The real buttons the highlights point at, by node name, wherever the result layout puts them.
    std::string KyoukaTargetName = "PowerUpButton", PowerUpTargetName = "AtkPowerUpButton", CloseTargetName = "PowerUpBackButton";

    template <class V>
    void Fields(V& v) {
        v("TextMesh", TextMesh);
        v("TouchLabelObj", TouchLabelObj);
        v("SkipObj", SkipObj);
        v("BackImage", BackImage);
        v("BackImageObj", BackImageObj);
        v("TutoKyoukaObj", TutoKyoukaObj);
        v("TutoPowerUpObj", TutoPowerUpObj);
        v("TutoCloseObj", TutoCloseObj);
        v("OyaObj", OyaObj);
        v("PreStoryImageObj", PreStoryImageObj);
        v("RightUpObj", RightUpObj);
        v("KyoukaTargetName", KyoukaTargetName);
        v("PowerUpTargetName", PowerUpTargetName);
        v("CloseTargetName", CloseTargetName);
    }
    template <class O>
    void Operations(O& o) {
        o("OnTap", &StageStartStoryScript::OnTap);
        o("SkipButtonOn", &StageStartStoryScript::SkipButtonOn);
        o("TutoKyoukaButton", &StageStartStoryScript::TutoKyoukaButton);
        o("TutoPowerUpButton", &StageStartStoryScript::TutoPowerUpButton);
        o("TutoModoruButtonOn", &StageStartStoryScript::TutoModoruButtonOn);
    }

    /// Prepares the stories first .. end - 1 (only first when first = end), told to `manager` when
    /// they are over. False when they were seen before: the caller destroys the dialog.
    bool SetStoryData(int first, int end, eng::Node& manager, bool on_run_screen);
    void OnTap();
    void SkipButtonOn();
    void TutoKyoukaButton();
    /// The power-up tutorial's line on screen waits for this press (the screen under it lets
    /// that one through its lock).
    bool WaitsFor(EN_RESULT_TUTORIAL_KIND kind) const;
    void TutoPowerUpButton();
    void TutoModoruButtonOn();

    /// The line being shown is one of the power-up tutorial's that wait for a button.
    bool SpecialLine() const;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void SetTutorialData();
    void TachFunc();
    void CompleteLine(bool with_sound);
    void EndOfTyping();
    void SetBack(const char* name, void (StageStartStoryScript::*action)());
    PowerUpTutorialTarget* Target() const;
    void PlaceHighlight(eng::Node& highlight, const std::string& target);
    void ShowButtonThrough(eng::Node& highlight, const eng::Node& button);
    static void CopyLook(const eng::Node& from, eng::Node& to);
    const std::string& LineText(int line) const;

    float destroyIn_ = -1;
};

}  // namespace kz
