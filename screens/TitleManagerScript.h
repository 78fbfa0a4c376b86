#pragma once
// The title screen: start (normal play, or the mode select once the story has been seen to its
// end), the challenge select (reopened at once after a challenge run), the congratulation once
// every challenge is cleared at every level, the settings, the LINE dialog and the maker's other
// apps. Its buttons are locked while a fade, a dialog or a screen change is under way.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/time/Routine.h"

namespace eng {
class Label;
class Node;
}

namespace kz {

class AdManager;
class FadeCanvasScript;
class PlayerDataManagerScript;

class TitleManagerScript : public eng::Component {
public:
    static constexpr int kStoryFinished = 35;  // StoryClearNo once the final episode was shown

    eng::Handle<AdManager> AdManagerSc;
    bool ButtonLock = true;
    std::shared_ptr<eng::SceneLoad> Async;
    eng::Handle<FadeCanvasScript> FadeSc;
    eng::Handle<eng::Node> DialogCanvasObj;
    eng::TemplateRef PreOKDialog, PreLineDialog, PreSettingDialog, PreSettingDialog2Obj, PreModeSelDialogObj, PreChSelDialogObj;
    eng::Handle<eng::Label> InfoLabel;        // the best points and the stages cleared
    eng::Handle<eng::Label> SaveNoticeLabel;  // shown only while the progress cannot be saved

    template <class V>
    void Fields(V& v) {
        v("FadeSc", FadeSc);
        v("DialogCanvasObj", DialogCanvasObj);
        v("PreOKDialog", PreOKDialog);
        v("PreLineDialog", PreLineDialog);
        v("PreSettingDialog", PreSettingDialog);
        v("PreSettingDialog2Obj", PreSettingDialog2Obj);
        v("PreModeSelDialogObj", PreModeSelDialogObj);
        v("PreChSelDialogObj", PreChSelDialogObj);
        v("InfoLabel", InfoLabel);
        v("SaveNoticeLabel", SaveNoticeLabel);
    }
    template <class O>
    void Operations(O& o) {
        o("TapEvent", &TitleManagerScript::StartButtonOn);  // the whole screen starts
        o("StartButtonOn", &TitleManagerScript::StartButtonOn);
        o("MenuButtonOn", &TitleManagerScript::MenuButtonOn);
        o("LineButtonOn", &TitleManagerScript::LineButtonOn);
        o("SpecialButtonOn", &TitleManagerScript::SpecialButtonOn);
    }

    void StartButtonOn();
    void MenuButtonOn();
    void LineButtonOn();
    void SpecialButtonOn();
    void SetSoundData(bool mute, int save);
    bool CheckButton() const { return ButtonLock; }
    /// The level a challenge is played at: the first not yet cleared, level 2 once all three are.
    static int ChallengeLevelFor(int starsCleared);

    void Awake() override;
    void Start() override;

private:
    void ShowInfo(const PlayerDataManagerScript* pdata);
    void OpenChallengeSelect();
    void ChallengeChosen(int c);
    void ModeChosen(int k);
    /// Whether a popup or dialog is open under the dialog parent.
    bool DialogOpen() const;
    void ChangeGameGamen(std::string scene);
    eng::Routine ChangeGamen(std::string scene);
};

}  // namespace kz
