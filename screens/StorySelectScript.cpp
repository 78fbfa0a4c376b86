/*
 * Turns the number of stories seen in the save into a grid of entries, and passes the screen on
 * between this list, the reading dialog and the settings dialog. Start builds the entries, and
 * each reports its story number to BarButtonOn, which hides this node and gives it to the reading
 * dialog. CloseButton destroys the node instead, and the back key is routed to that same method.
 */
#include "screens/StorySelectScript.h"

#include <algorithm>

#include "data/PlayerDataManagerScript.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Trace.h"
#include "engine/ui/RectTransform.h"
#include "run/GameManagerScript.h"
#include "screens/ButtonSound.h"
#include "screens/GTextDataScript.h"
#include "screens/StorySelectBarScript.h"
#include "screens/TitleManagerScript.h"
#include "screens/YomikaesiStoryScript.h"

namespace kz {

namespace {
constexpr int kTutoPageStory = 2;  // the second run's tutorial page: no episode to read again
}

void StorySelectScript::Start() {
    GTextDataScript::EnsureLoaded(GetWorld().GetResources());
    DialogCanvasObj = GetWorld().Find("DialogCanvas");
    PDataMSc = PlayerDataManagerScript::Instance();
    // The settings dialog opens this list, so its template cannot name that dialog in turn: the
    // title screen's manager lends it.
    if (!PreSettingDialog2Obj)
        if (eng::Node* title = GetWorld().Find("TitleManager"))
            if (const auto* tm = title->GetComponent<TitleManagerScript>()) PreSettingDialog2Obj = tm->PreSettingDialog2Obj;
    eng::Trace::Event("dialog", "open", GetNode().Name());
    const int seen = PDataMSc ? PDataMSc->GameData.StoryClearNo : 0;
    if (NonStoryTextObj) NonStoryTextObj->SetActive(seen == 0);
    if (seen > 0 && PreStoryBar) {
        // Slots count placed entries while s counts stories, so the skipped page leaves no gap:
        // with seen = 5, stories 0, 1, 3 and 4 take slots 0 to 3.
        int slot = 0;
        for (int s = 0; s < std::min(seen, GTextDataScript::kStoryCount); ++s) {
            if (s == kTutoPageStory) continue;
            eng::Node& bar = GetWorld().Instantiate(PreStoryBar, SViewObj.Get());
            PlaceBar(bar, slot++);
            if (auto* entry = bar.GetComponent<StorySelectBarScript>())
                entry->SetStoryBar(s, [h = eng::Handle<StorySelectScript>(this)](int story) {
                    if (h) h->BarButtonOn(story);
                });
        }
    }
    SetBackButtonAction();
}

void StorySelectScript::PlaceBar(eng::Node& bar, int slot) const {
    // Down the columns, so the episodes read in order; all 34 fit without scrolling.
    auto* rect = bar.GetComponent<eng::RectTransform>();
    if (!rect) return;
    // Positions are centred on the parent, with y growing upwards. With 3 columns, 12 rows and 350
    // x 36 cells, slot 0 lands at (-350, 198), and slot 14 is column 1, row 2, at (0, 126).
    const int column = slot / BarRows, row = slot % BarRows;
    rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
    rect->anchoredPosition = {(static_cast<float>(column) - (BarColumns - 1) / 2.0f) * BarCell.x,
                              ((BarRows - 1) / 2.0f - static_cast<float>(row)) * BarCell.y};
}

void StorySelectScript::SetBackButtonAction() {
    if (GameManagerScript* gm = GameManagerScript::Instance())
        gm->BackButtonAction = BackAction("storylist.close", [h = eng::Handle<StorySelectScript>(this)] {
            if (h) h->CloseButton();
        });
}

void StorySelectScript::BarButtonOn(int story) {
    // The list is hidden while an episode is read: a second press cannot reach it.
    if (!ButtonPressed("storylist.entry", !GetNode().ActiveSelf() || GetNode().IsDestroyRequested())) return;
    PlayButtonSound();
    if (!PreStoryObj) return;
    eng::Node& dialog = GetWorld().Instantiate(PreStoryObj, DialogCanvasObj.Get());
    if (auto* reading = dialog.GetComponent<YomikaesiStoryScript>()) reading->SetStoryData(story, GetNode());
    // Hidden, not destroyed: the reading dialog was given this node, and the entries need not be
    // built again.
    GetNode().SetActive(false);
}

void StorySelectScript::CloseButton() {
    // Destruction is only requested below, so a second press may still arrive; refusing it keeps a
    // second settings dialog from opening.
    if (!ButtonPressed("storylist.close", GetNode().IsDestroyRequested())) return;
    PlayButtonSound();
    eng::Trace::Event("dialog", "close", GetNode().Name());
    if (PreSettingDialog2Obj) GetWorld().Instantiate(PreSettingDialog2Obj, DialogCanvasObj.Get());
    GetWorld().Destroy(GetNode());
}

}  // namespace kz
