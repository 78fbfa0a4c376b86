/*
 * Plays a range of stories as typed lines followed by picture pages, and in story 1 walks the
 * player through the power-up panel. SetStoryData chooses the stories and must come before Start,
 * which begins the first line; Update drives the typing, the highlights and the final delay. Taps,
 * the skip and the tutorial buttons lead to TachFunc, which moves on and at the end invokes
 * StoryEnd on the manager node. TouchOnFlg says that the current line or page may be left,
 * TypeEffectFlg that a line is still typing, EndFlg that input is over.
 */
#include "screens/StageStartStoryScript.h"

#include "audio/SoundManager.h"
#include "common/EN_BGM_KIND.h"
#include "data/PlayerDataManagerScript.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/Trace.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "run/GameManagerScript.h"
#include "screens/ButtonSound.h"
#include "screens/GTextDataScript.h"
#include "screens/PowerUpTutorialTarget.h"
#include "screens/StoryTutoImageScript.h"

namespace kz {

namespace {
constexpr int kTutoStoryNo = 1;   // the first result screen's story, with the power-up tutorial
// Skipping story 1 stops at this line, so it must match the TAP_TUTO_START index set in Awake.
constexpr int kTutoTitleLine = 11;
}  // namespace

void StageStartStoryScript::Awake() {
    GTextDataScript::EnsureLoaded(GetWorld().GetResources());
    BattleSceneFlg = false;
    TouchKind.fill(EN_RESULT_TUTORIAL_KIND::TAP_NEXT);
    TouchKind[11] = EN_RESULT_TUTORIAL_KIND::TAP_TUTO_START;
    TouchKind[13] = EN_RESULT_TUTORIAL_KIND::TAP_KYOUKABUTTON;
    TouchKind[14] = EN_RESULT_TUTORIAL_KIND::TAP_ATKUP;
    TouchKind[17] = EN_RESULT_TUTORIAL_KIND::TAP_CLOSE;
}

bool StageStartStoryScript::SetStoryData(int first, int end, eng::Node& manager, bool on_run_screen) {
    BattleSceneFlg = on_run_screen;
    ImageViewNo = GTextDataScript::TutoRowOf(first);
    PlayerDataManagerScript* pdata = PlayerDataManagerScript::Instance();
    const int tutorial = pdata ? pdata->GameData.TutorialSt : 0;
    // A story below the saved StoryClearNo is refused unless TutorialSt is still 0. After a
    // refusal the story range, the manager and the back key have not been set.
    if (pdata && first < pdata->GameData.StoryClearNo && tutorial != 0) return false;
    ViewClearNo = first;
    EndClearNo = end;
    OyaManagerObj = manager;
    if (SkipObj) SkipObj->SetActive(true);
    SetBack("story.skip", &StageStartStoryScript::SkipButtonOn);
    if (!BattleSceneFlg)
        if (SoundManager* sound = SoundManager::Instance()) sound->PlayBGM(EN_BGM_KIND::BGM_MAIN);
    // The reported level is 0 while TutorialSt is 0, otherwise the end number; an end of 2 on the
    // result screen is reported as 1.
    int level = tutorial == 0 ? 0 : EndClearNo;
    const GameManagerScript* gm = GameManagerScript::Instance();
    if (level == 2 && gm && gm->GamenStatus == EN_GAMEN_ST::RESULT) level = 1;
    if (auto* services = GetWorld().GetSystem<eng::PlatformServices>()) services->Usage().LevelStart(level);
    eng::Trace::Event("story", "open", first, "end", end);
    return true;
}

void StageStartStoryScript::Start() {
    SetumeiNo = 0;
    ImageNo = 0;
    TouchOnFlg = EndFlg = TypeEffectFlg = false;
    for (eng::Node* n : {TutoKyoukaObj.Get(), TutoPowerUpObj.Get(), TutoCloseObj.Get()})
        if (n) n->SetActive(false);
    SetTutorialData();
}

const std::string& StageStartStoryScript::LineText(int line) const { return GTextDataScript::GetStory_Text(ViewClearNo, line); }

bool StageStartStoryScript::SpecialLine() const {
    if (ViewClearNo != kTutoStoryNo || SetumeiNo < 0 || SetumeiNo >= kTutoLineCount) return false;
    const EN_RESULT_TUTORIAL_KIND kind = TouchKind[static_cast<size_t>(SetumeiNo)];
    return kind != EN_RESULT_TUTORIAL_KIND::TAP_NEXT && kind != EN_RESULT_TUTORIAL_KIND::TAP_TUTO_START;
}

void StageStartStoryScript::SetBack(const char* name, void (StageStartStoryScript::*action)()) {
    // Each call replaces the previous back action. The handle lets a back press after the dialog's
    // destruction do nothing.
    if (GameManagerScript* gm = GameManagerScript::Instance())
        gm->BackButtonAction = BackAction(name, [h = eng::Handle<StageStartStoryScript>(this), action] {
            if (StageStartStoryScript* self = h.Get()) (self->*action)();
        });
}

void StageStartStoryScript::SetTutorialData() {
    if (TextMesh) TextMesh->SetText("");
    if (TouchLabelObj) TouchLabelObj->SetActive(false);
    TypeEffectFlg = true;
    Typing.Begin(LineText(SetumeiNo));
    eng::Trace::Event("story line", "no", SetumeiNo);
    if (ViewClearNo != kTutoStoryNo || SetumeiNo >= kTutoLineCount) return;
    switch (TouchKind[static_cast<size_t>(SetumeiNo)]) {
        case EN_RESULT_TUTORIAL_KIND::TAP_TUTO_START:
            if (BackImage) BackImage->color = {0, 0, 0, 0.86f};
            if (SkipObj) SkipObj->SetActive(false);
            SetBack("story.tap", &StageStartStoryScript::OnTap);
            break;
        case EN_RESULT_TUTORIAL_KIND::TAP_KYOUKABUTTON:
            if (TutoKyoukaObj) TutoKyoukaObj->SetActive(true);
            SetBack("story.kyouka", &StageStartStoryScript::TutoKyoukaButton);
            if (TextMesh) TextMesh->GetNode().SetLocalPosition({0, -100, 0});
            break;
        case EN_RESULT_TUTORIAL_KIND::TAP_ATKUP:
            if (TutoPowerUpObj) TutoPowerUpObj->SetActive(true);
            SetBack("story.atkup", &StageStartStoryScript::TutoPowerUpButton);
            break;
        case EN_RESULT_TUTORIAL_KIND::TAP_CLOSE:
            if (TutoCloseObj) TutoCloseObj->SetActive(true);
            SetBack("story.close", &StageStartStoryScript::TutoModoruButtonOn);
            break;
        default:
            if (SetumeiNo >= 12) SetBack("story.tap", &StageStartStoryScript::OnTap);
            break;
    }
}

void StageStartStoryScript::EndOfTyping() {
    if (EndFlg) return;
    TouchOnFlg = true;
    if (TouchLabelObj) TouchLabelObj->SetActive(!SpecialLine());
    TypeEffectFlg = false;
}

void StageStartStoryScript::Update() {
    const float dt = GetWorld().GetTime().UnscaledDeltaTime();
    // A value of 0 or more means the story is over; typing and highlights stop while it counts
    // down.
    if (destroyIn_ >= 0) {
        destroyIn_ -= dt;
        if (destroyIn_ < 0) GetWorld().Destroy(GetNode());
        return;
    }
    if (TypeEffectFlg) {
        const bool done = Typing.Advance(dt);
        if (TextMesh && Typing.TypeMojiCt > 0) TextMesh->SetText(std::string_view(Typing.Shown));
        if (done) EndOfTyping();
    }
    // The highlights follow the real buttons, wherever the result layout puts them.
    if (TutoKyoukaObj && TutoKyoukaObj->ActiveSelf()) PlaceHighlight(*TutoKyoukaObj, KyoukaTargetName);
    if (TutoPowerUpObj && TutoPowerUpObj->ActiveSelf()) PlaceHighlight(*TutoPowerUpObj, PowerUpTargetName);
    if (TutoCloseObj && TutoCloseObj->ActiveSelf()) PlaceHighlight(*TutoCloseObj, CloseTargetName);
}

// Lays the highlight over the real button, turning output pixels into the units of the highlight's
// parent. If a parent 540 units wide covers 1080 pixels, scale is 2: a button 200 pixels wide,
// centred 300 pixels right of the parent's centre, gets x = 150 and width 100 + 24 = 124. While
// the button is missing or inactive, the highlight keeps its last place and look.
void StageStartStoryScript::PlaceHighlight(eng::Node& highlight, const std::string& target) {
    const eng::Node* button = GetWorld().Find(target);
    auto* rect = highlight.GetComponent<eng::RectTransform>();
    const auto* parent = highlight.Parent() ? highlight.Parent()->GetComponent<eng::RectTransform>() : nullptr;
    const auto* goal = button && button->ActiveInHierarchy() ? button->GetComponent<eng::RectTransform>() : nullptr;
    if (!rect || !parent || !goal) return;
    const eng::RectF to = goal->PixelRect(), in = parent->PixelRect();
    const float width = parent->Rect().w;
    if (width <= 0 || in.w <= 0) return;
    const float scale = in.w / width;  // output pixels per canvas unit
    rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
    rect->anchoredPosition = {(to.x + to.w / 2 - (in.x + in.w / 2)) / scale, -(to.y + to.h / 2 - (in.y + in.h / 2)) / scale};
    rect->sizeDelta = {to.w / scale + 24, to.h / scale + 24};
    ShowButtonThrough(highlight, *button);
}

void StageStartStoryScript::ShowButtonThrough(eng::Node& highlight, const eng::Node& button) {
    // The story's backdrop dims the real button: the highlight carries a bright copy of it (its
    // picture and its first few pictures and captions), so the player sees what to press.
    eng::Node* copy = highlight.Find("Copy");
    if (!copy) return;
    CopyLook(button, *copy);
    // The copy's children are slots filled in order by the button's active direct children that
    // have a picture or caption. With 3 slots, a fourth such child is not shown.
    const auto& parts = copy->Children();
    size_t i = 0;
    for (const eng::Node* part : button.Children()) {
        if (i == parts.size()) break;
        if (!part->ActiveSelf() || !(part->GetComponent<eng::Image>() || part->GetComponent<eng::Label>())) continue;
        eng::Node& mirror = *parts[i++];
        mirror.SetActive(true);
        if (const auto* from = part->GetComponent<eng::RectTransform>())
            if (auto* to = mirror.GetComponent<eng::RectTransform>()) {
                to->anchorMin = from->anchorMin;
                to->anchorMax = from->anchorMax;
                to->pivot = from->pivot;
                to->anchoredPosition = from->anchoredPosition;
                to->sizeDelta = from->sizeDelta;
            }
        CopyLook(*part, mirror);
    }
    // Slots left over are hidden, or they would keep the look of a child that has since been
    // switched off.
    for (; i < parts.size(); ++i) parts[i]->SetActive(false);
}

void StageStartStoryScript::CopyLook(const eng::Node& from, eng::Node& to) {
    auto* image = to.GetComponent<eng::Image>();
    const auto* source = from.GetComponent<eng::Image>();
    if (image) {
        image->SetEnabled(source != nullptr);
        // This is repeated on each update while a highlight is shown, so the sprite, and the text
        // below, are set only when they differ.
        if (source && image->sprite.get() != source->sprite.get()) image->sprite = source->sprite;
        if (source) image->color = source->color;
    }
    // A caption goes on the copy's child "T" (one picture and one caption per node).
    eng::Node* t = to.Find("T");
    auto* label = t ? t->GetComponent<eng::Label>() : nullptr;
    const auto* caption = from.GetComponent<eng::Label>();
    if (!label) return;
    label->SetEnabled(caption != nullptr);
    if (!caption) return;
    if (label->text != caption->text) label->SetText(std::string_view(caption->text));
    label->fontSize = caption->fontSize;
    label->bold = caption->bold;
    label->color = caption->color;
    label->alignment = caption->alignment;
}

// Ends the typing at once and leaves the flags as EndOfTyping would. SkipButtonOn asks for no
// sound because TachFunc plays the click right after.
void StageStartStoryScript::CompleteLine(bool with_sound) {
    if (with_sound) PlayButtonSound();
    TouchOnFlg = true;
    Typing.Complete();
    if (TextMesh) TextMesh->SetText(std::string_view(Typing.Shown));
    TypeEffectFlg = false;
    if (TouchLabelObj) TouchLabelObj->SetActive(!SpecialLine());
}

void StageStartStoryScript::OnTap() {
    if (EndFlg) return;
    if (SpecialLine()) {
        // A line waiting for its button: a tap elsewhere only finishes typing it.
        if (TypeEffectFlg) CompleteLine(true);
        return;
    }
    TachFunc();
}

// Takes one step forward. A line still typing is completed; otherwise the first that applies is
// taken: the next line with text, the next picture page, the next story before EndClearNo, or the
// end of the dialog.
void StageStartStoryScript::TachFunc() {
    if (!TouchOnFlg) {
        if (TypeEffectFlg) CompleteLine(true);
        return;
    }
    PlayButtonSound();
    // An empty text marks the end of a story's lines; a skip sets 99 to go past them directly.
    if (SetumeiNo < 99 && !LineText(SetumeiNo + 1).empty()) {
        TouchOnFlg = false;
        SetumeiNo += 1;
        SetTutorialData();
        return;
    }
    TouchOnFlg = false;
    if (TextMesh) TextMesh->SetEnabled(false);
    if (SkipObj) SkipObj->SetActive(false);
    SetBack("story.tap", &StageStartStoryScript::OnTap);
    // A row holds up to 4 pages, and -1 ends it early. With a row of 7, 8, -1, the tap that leaves
    // the text shows page 7, the next shows 8 and the third moves on.
    if (ImageViewNo >= 0 && ImageNo < 4) {
        const int page = GTextDataScript::TutoStoryNo[static_cast<size_t>(ImageViewNo)][static_cast<size_t>(ImageNo)];
        if (page != -1) {
            if (eng::Node* shown = ViewTutoImageObj.Get()) GetWorld().Destroy(*shown);
            eng::Node& made = GetWorld().Instantiate(PreStoryImageObj, OyaObj.Get());
            ViewTutoImageObj = made;
            if (auto* picture = made.GetComponent<StoryTutoImageScript>()) picture->SetTutoImage(page);
            TouchOnFlg = true;
            if (TouchLabelObj) TouchLabelObj->SetActive(true);
            ImageNo += 1;
            eng::Trace::Event("story page", "no", page);
            return;
        }
    }
    ViewClearNo += 1;
    // EndClearNo itself is not played: first 3 and end 5 give stories 3 and 4.
    if (ViewClearNo < EndClearNo) {
        if (eng::Node* shown = ViewTutoImageObj.Get()) GetWorld().Destroy(*shown);
        if (SkipObj) SkipObj->SetActive(true);
        if (TextMesh) TextMesh->SetEnabled(true);
        SetBack("story.skip", &StageStartStoryScript::SkipButtonOn);
        ImageNo = 0;
        SetumeiNo = 0;
        ImageViewNo = GTextDataScript::TutoRowOf(ViewClearNo);
        SetTutorialData();
        return;
    }
    // Set before StoryEnd is invoked, so taps and tutorial buttons are ignored from here until the
    // node is destroyed 0.05 seconds later.
    EndFlg = true;
    eng::Trace::Event("story end");
    eng::Node* manager = OyaManagerObj.Get();
    if (!manager) {
        eng::Log::Notice("Oyamanager が null ");
        if (!BattleSceneFlg) eng::Log::Notice("rmscが null");
    } else if (eng::InvokeOperation(*manager, "StoryEnd") == 0 && !BattleSceneFlg) {
        eng::Log::Notice("rmscが null");
    }
    destroyIn_ = 0.05f;
}

void StageStartStoryScript::SkipButtonOn() {
    if (EndFlg) return;
    // Finishing the line sets TouchOnFlg, which TachFunc needs in order to move on.
    if (TypeEffectFlg) CompleteLine(false);
    // TachFunc adds 1, so story 1 goes from 10 to 11, where the tutorial starts; other stories go
    // past their text.
    SetumeiNo = ViewClearNo == kTutoStoryNo ? kTutoTitleLine - 1 : 99;
    SetBack("story.tap", &StageStartStoryScript::OnTap);
    if (SkipObj) SkipObj->SetActive(false);
    TachFunc();
}

// Finds the manager's component that can press the panel's buttons; null when the manager is gone
// or has no such component.
PowerUpTutorialTarget* StageStartStoryScript::Target() const {
    eng::Node* manager = OyaManagerObj.Get();
    if (!manager) return nullptr;
    for (const auto& c : manager->Components())
        if (auto* t = dynamic_cast<PowerUpTutorialTarget*>(c.get())) return t;
    return nullptr;
}

bool StageStartStoryScript::WaitsFor(EN_RESULT_TUTORIAL_KIND kind) const {
    if (EndFlg || ViewClearNo != kTutoStoryNo || SetumeiNo < 0 || SetumeiNo >= kTutoLineCount) return false;
    return TouchKind[static_cast<size_t>(SetumeiNo)] == kind;
}

void StageStartStoryScript::TutoKyoukaButton() {
    if (!TouchOnFlg || EndFlg) return;
    eng::Trace::Event("tutorial", "press", "kyouka");
    if (PowerUpTutorialTarget* t = Target()) t->PowerUpButtonOn();
    TachFunc();
    if (TutoKyoukaObj) TutoKyoukaObj->SetActive(false);
}

void StageStartStoryScript::TutoPowerUpButton() {
    if (!TouchOnFlg || EndFlg) return;
    PowerUpTutorialTarget* t = Target();
    // A missing target counts as not bought. After a purchase the walk goes 14, 15, 16, 17;
    // otherwise 16 + 1 leads straight to 17.
    const bool bought = t && t->AtkPowerUpButton();
    eng::Trace::Event("tutorial", "press", "atkup", "bought", bought ? 1 : 0);
    // Lines 15 and 16 tell of the level bought; without the points the walk goes on to closing the panel.
    if (!bought) SetumeiNo = 16;
    TachFunc();
    if (TutoPowerUpObj) TutoPowerUpObj->SetActive(false);
}

void StageStartStoryScript::TutoModoruButtonOn() {
    if (!TouchOnFlg || EndFlg) return;
    eng::Trace::Event("tutorial", "press", "close");
    // The panel is closed before the story moves on, since TachFunc may reach the end and invoke
    // StoryEnd.
    if (PowerUpTutorialTarget* t = Target()) t->BackButton();
    TachFunc();
    if (TutoCloseObj) TutoCloseObj->SetActive(false);
}

}  // namespace kz
