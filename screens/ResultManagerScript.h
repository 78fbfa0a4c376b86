#pragma once
// The result screen, after every run of normal play: this run's points, the best and the balance;
// the stage-clear stories (the first result carries the power-up tutorial); a face that reacts to
// the run; every third play a rewarded video that pays one and a half times the best; the review
// request when its countdown reaches 0; the all-stages-cleared message. It hosts the power-up
// panel and leads on to the next run or, through a full-screen ad, to the title. Popups open one
// at a time from a queue; every button is refused while the screen is locked (a fade, a popup,
// a video or a screen change).
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Label.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/time/Routine.h"
#include "run/BackAction.h"
#include "screens/PowerUpTutorialTarget.h"


namespace kz {

class AdManager;
class FadeCanvasScript;
class PlayerDataManagerScript;
class PowerUpScript;

enum class EN_KANJYOU_ICON : int { GOOD = 0, BAD = 1, GIFT = 2, UPGRADE = 3 };

// The first result's story walks the player through the power-up panel by pressing its buttons here.
class ResultManagerScript : public eng::Component, public PowerUpTutorialTarget {
public:
    static constexpr int kAllStages = 96;
    static constexpr int kFinalStoryEnd = 35;  // the story number after the final episode
    static constexpr int kReviewLater = 10;    // normal runs until "later" asks again
    static constexpr int kMoviesForReview = 5;
    static constexpr float kMessageSize = 32;

    std::shared_ptr<eng::SceneLoad> Async;
    eng::Handle<FadeCanvasScript> FadeSc;
    bool ButtonLock = true;
    eng::Handle<PlayerDataManagerScript> PDataMSc;
    eng::Handle<AdManager> AdMSc;
    eng::Handle<eng::Label> HiScoreText, NowScoreText, PointText;
    eng::Handle<eng::Node> PrezentObj;
    eng::TemplateRef PreMini1ButtonDialog, PreReviewDialogObj, PreDougaDialogObj, PreHowToDialog, PrePointUpParticle, PreStoryObj;
    int StageClearStartNo = 0, StageClearEndNo = 0;
    int StoryStartNo = 0, StoryEndNo = 0;
    eng::Handle<eng::Node> DialogCanvasObj;
    bool PresentDialogFlg = false, ReviewDialogFlg = false, EndDialogFlg = false, DougaOn_Flg = false;
    eng::Handle<eng::Node> UpImageObj, PointUpTransform;
    eng::Handle<eng::Animator> KanjyouAnimator;
    eng::Handle<eng::Node> ReStartAnimeObj, StartAnimeObj;
    eng::Handle<PowerUpScript> PowerUpSc;
    eng::TemplateRef PreLineDialogObj;
    eng::Handle<eng::Node> StartButtonObj;
    eng::Handle<eng::Label> SaveNoticeLabel;  // shown only while the progress cannot be saved

    template <class V>
    void Fields(V& v) {
        v("FadeSc", FadeSc);
        v("HiScoreText", HiScoreText);
        v("NowScoreText", NowScoreText);
        v("PointText", PointText);
        v("PrezentObj", PrezentObj);
        v("PreMini1ButtonDialog", PreMini1ButtonDialog);
        v("PreReviewDialogObj", PreReviewDialogObj);
        v("PreDougaDialogObj", PreDougaDialogObj);
        v("PreHowToDialog", PreHowToDialog);
        v("PrePointUpParticle", PrePointUpParticle);
        v("PreStoryObj", PreStoryObj);
        v("DialogCanvasObj", DialogCanvasObj);
        v("UpImageObj", UpImageObj);
        v("PointUpTransform", PointUpTransform);
        v("KanjyouAnimator", KanjyouAnimator);
        v("ReStartAnimeObj", ReStartAnimeObj);
        v("StartAnimeObj", StartAnimeObj);
        v("PowerUpSc", PowerUpSc);
        v("PreLineDialogObj", PreLineDialogObj);
        v("StartButtonObj", StartButtonObj);
        v("SaveNoticeLabel", SaveNoticeLabel);
    }
    template <class O>
    void Operations(O& o) {
        o("TitleButtonOn", &ResultManagerScript::TitleButtonOn);
        o("StartButtonOn", &ResultManagerScript::StartButtonOn);
        o("PowerUpButtonOn", &ResultManagerScript::PowerUpButtonOn);
        o("PrezentButtonOn", &ResultManagerScript::PrezentButtonOn);
        o("LineButtonOn", &ResultManagerScript::LineButtonOn);
        o("AsobikataButtonOn", &ResultManagerScript::AsobikataButtonOn);
        o("SpecialButtonOn", &ResultManagerScript::SpecialButtonOn);
        o("StoryEnd", &ResultManagerScript::StoryEnd);
    }

    void TitleButtonOn();
    void StartButtonOn();
    /// Opens the power-up panel. Refused while the screen is locked, except when the story dialog's
    /// power-up tutorial is at its line that asks for this button (the story keeps the screen locked).
    void PowerUpButtonOn() override;
    /// The power-up tutorial's presses on the panel: its attack-up button (false when the points
    /// do not reach the price) and its close button.
    bool AtkPowerUpButton() override;
    void BackButton() override;
    void PrezentButtonOn();
    void LineButtonOn();
    void AsobikataButtonOn();
    void SpecialButtonOn();
    /// The power-up panel closed; `powerup_flg` 1 when a level was bought.
    void StoreClose(int powerup_flg);
    void StoryEnd();
    bool CheckButton() const { return ButtonLock; }
    void PointTextDraw();
    EN_KANJYOU_ICON Face() const { return face_; }
    /// A popup or dialog is open under the dialog parent.
    bool DialogOpen() const;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void Unlock();
    bool StageClearStory();
    bool OpenStory(int first, int end);
    void SetKanjyouIcon(int up_flg);
    void SetFace(EN_KANJYOU_ICON face);
    void ShowDialog();
    void ReviewAnswer(int k);
    void StartPresentDialogDraw();
    void DougaAnswer(int k);
    void PayReward();
    void OpenEndDialog();
    void DougaNGDialog();
    void ShowSaveNotice();
    void BackKeyToTitle();
    void BackKeyTo(BackAction action);
    eng::Node* Popup(const eng::TemplateRef& tpl);
    void ChangeGameGamen(std::string scene);
    eng::Routine ChangeGamen(std::string scene);
    eng::Routine LetNextSceneIn();

    EN_KANJYOU_ICON face_ = EN_KANJYOU_ICON::GOOD;
    bool opening_ = false;  // the opening fade is under way
    BackAction powerUpBackUp_;  // the back key's action before the power-up panel opened
};

}  // namespace kz
