/*
 * Steps through a story's lines with three flags: TypeEffectFlg while a line is being typed,
 * TouchOnFlg once it stands complete, EndFlg once the end buttons are up. BeginLine starts a line,
 * Update or CompleteLine finishes it, and OnTap moves on or hands over to ShowEndButtons.
 * SetStoryData has to come before Start, which types the first line of whatever ViewClearNo holds.
 * Moving to the next story reuses the same dialog, while closing destroys it.
 */
#include "screens/YomikaesiStoryScript.h"

#include "audio/SoundManager.h"
#include "common/EN_BGM_KIND.h"
#include "data/PlayerDataManagerScript.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Trace.h"
#include "engine/ui/Label.h"
#include "run/GameManagerScript.h"
#include "screens/ButtonSound.h"
#include "screens/GTextDataScript.h"
#include "screens/StorySelectScript.h"

namespace kz {

namespace {
constexpr int kTutoStoryNo = 1;
constexpr int kLastStoryLine = 10;  // the first result screen's story: its tutorial is not replayed
constexpr int kLastStory = 34;

void PlayMainBgm() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayBGM(EN_BGM_KIND::BGM_MAIN);
}
}  // namespace

// With a count of 5, story 3 offers the next one (4 < 5) and story 4 does not. A count of 3 always
// gives false: story 1 would pass the first test (2 < 3), but NextButtonOn goes from 1 to 3, which
// that count does not reach yet.
bool YomikaesiStoryScript::NextOffered(int story, int story_clear_no) {
    return !(story + 1 >= story_clear_no || story + 1 > kLastStory || (story_clear_no == 3 && story != 3));
}

void YomikaesiStoryScript::Awake() { GTextDataScript::EnsureLoaded(GetWorld().GetResources()); }

void YomikaesiStoryScript::SetStoryData(int story, eng::Node& list) {
    OyaObj = list;
    ViewClearNo = story;
    if (SkipObj) SkipObj->SetActive(true);
    PlayMainBgm();
    eng::Trace::Event("story", "open", story, "end", story);
}

void YomikaesiStoryScript::Start() {
    SetumeiNo = 0;
    TouchOnFlg = EndFlg = TypeEffectFlg = false;
    if (NextButtonObj) NextButtonObj->SetActive(false);
    if (CloseButtonObj) CloseButtonObj->SetActive(false);
    BeginLine();
    // The back key takes the same path as the close button; the handle is tested because the
    // action can outlast this dialog.
    if (GameManagerScript* gm = GameManagerScript::Instance())
        gm->BackButtonAction = BackAction("story.close", [h = eng::Handle<YomikaesiStoryScript>(this)] {
            if (h) h->CloseButtonOn();
        });
}

// TouchOnFlg is left as it is, so callers clear it first; otherwise a tap during typing would skip
// the line instead of completing it.
void YomikaesiStoryScript::BeginLine() {
    if (TextMesh) TextMesh->SetText("");
    if (TouchLabelObj) TouchLabelObj->SetActive(false);
    TypeEffectFlg = true;
    Typing.Begin(GTextDataScript::GetStory_Text(ViewClearNo, SetumeiNo));
    eng::Trace::Event("story line", "no", SetumeiNo);
}

void YomikaesiStoryScript::Update() {
    if (!TypeEffectFlg) return;
    const bool done = Typing.Advance(GetWorld().GetTime().DeltaTime());
    if (TextMesh && Typing.TypeMojiCt > 0) TextMesh->SetText(std::string_view(Typing.Shown));
    if (!done || EndFlg) return;
    TouchOnFlg = true;
    if (TouchLabelObj) TouchLabelObj->SetActive(true);
    TypeEffectFlg = false;
}

// Leaves the same state as a line typed to its end in Update, which then has nothing more to do.
void YomikaesiStoryScript::CompleteLine() {
    TouchOnFlg = true;
    Typing.Complete();
    if (TextMesh) TextMesh->SetText(std::string_view(Typing.Shown));
    TypeEffectFlg = false;
    if (TouchLabelObj) TouchLabelObj->SetActive(true);
}

void YomikaesiStoryScript::OnTap() {
    if (EndFlg) return;
    if (!TouchOnFlg) {
        if (TypeEffectFlg) {
            PlayButtonSound();
            CompleteLine();
        }
        return;
    }
    PlayButtonSound();
    const bool more = SetumeiNo <= 98 && !GTextDataScript::GetStory_Text(ViewClearNo, SetumeiNo + 1).empty() &&
                      (ViewClearNo != kTutoStoryNo || SetumeiNo <= kLastStoryLine - 1);
    TouchOnFlg = false;
    if (more) {
        SetumeiNo += 1;
        BeginLine();
        return;
    }
    if (TouchLabelObj) TouchLabelObj->SetActive(false);
    if (SkipObj) SkipObj->SetActive(false);
    ShowEndButtons();
}

void YomikaesiStoryScript::ShowEndButtons() {
    EndFlg = true;  // the lines are over: taps wait for the buttons
    eng::Trace::Event("story end");
    const PlayerDataManagerScript* pdata = PlayerDataManagerScript::Instance();
    // Without player data the count is 0, so no next story is offered.
    const bool next = NextOffered(ViewClearNo, pdata ? pdata->GameData.StoryClearNo : 0);
    if (NextButtonObj) NextButtonObj->SetActive(next);
    if (CloseButtonObj) {
        CloseButtonObj->SetActive(true);
        const eng::Vec3 p = CloseButtonObj->LocalPosition();
        CloseButtonObj->SetLocalPosition({next ? kCloseButtonX : 0.0f, p.y, p.z});
    }
}

void YomikaesiStoryScript::SkipButtonOn() {
    if (EndFlg) return;
    // Typing must stop here, or Update would write the unfinished line over the final one.
    if (TypeEffectFlg) CompleteLine();
    // Story 1 stops at line 10; any other story shows its last line.
    int shown = kLastStoryLine;
    if (ViewClearNo != kTutoStoryNo) {
        shown = SetumeiNo;
        for (int k = SetumeiNo; k < 99 && !GTextDataScript::GetStory_Text(ViewClearNo, k).empty(); ++k) shown = k;
    }
    // Both values make OnTap find no further line (10 > 9, 99 > 98), so the call below goes
    // straight to the end buttons. TouchOnFlg must be true for it to get that far.
    SetumeiNo = ViewClearNo == kTutoStoryNo ? kLastStoryLine : 99;
    if (TextMesh) TextMesh->SetText(GTextDataScript::GetStory_Text(ViewClearNo, shown));
    TouchOnFlg = true;
    OnTap();
    if (SkipObj) SkipObj->SetActive(false);
}

void YomikaesiStoryScript::NextButtonOn() {
    if (!ButtonPressed("story.next", closed_)) return;
    PlayButtonSound();
    ViewClearNo += ViewClearNo == kTutoStoryNo ? 2 : 1;  // the second run's tutorial page has no episode
    PlayMainBgm();
    // Cleared before BeginLine, which turns TypeEffectFlg on again. A leftover EndFlg would make
    // OnTap ignore the new story's taps.
    TypeEffectFlg = TouchOnFlg = EndFlg = false;
    SetumeiNo = 0;
    eng::Trace::Event("story", "open", ViewClearNo, "end", ViewClearNo);
    BeginLine();
    if (NextButtonObj) NextButtonObj->SetActive(false);
    if (CloseButtonObj) CloseButtonObj->SetActive(false);
    if (SkipObj) SkipObj->SetActive(true);
}

void YomikaesiStoryScript::CloseButtonOn() {
    if (!ButtonPressed("story.close", closed_)) return;
    closed_ = true;
    PlayButtonSound();
    PlayMainBgm();
    if (SoundManager* sound = SoundManager::Instance()) sound->BGMVolumeChange(0.5f);
    if (eng::Node* list = OyaObj.Get()) {
        list->SetActive(true);
        // Start took over the back key, so the list has to claim it again.
        if (auto* select = list->GetComponent<StorySelectScript>()) select->SetBackButtonAction();
    }
    GetWorld().Destroy(GetNode());
}

}  // namespace kz
