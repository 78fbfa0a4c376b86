/*
 * Shows a text page in a scrolling window of lines and puts the game's state back when it closes.
 * Start reads the page, saves the back action and the banner state, and takes over the back key.
 * Closing takes two steps: the first CloseButtonOn starts a routine, and the call it makes a frame
 * later reaches FinishClose. OnDestroy goes to FinishClose directly when the dialog was started
 * but not closed.
 */
#include "ads/WebViewScript.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "ads/AdManager.h"
#include "data/PlayerDataManagerScript.h"
#include "engine/core/ContentError.h"
#include "engine/core/Node.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/platform/Trace.h"
#include "engine/time/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "run/GameManagerScript.h"
#include "screens/ButtonSound.h"

namespace kz {

// Points have y up, so the top margin is measured down from the screen height. On a 1136 by 640
// screen, corners (100, 600) and (1036, 80) give left 100, top 40, right 100, bottom 80. Fractions
// are cut off.
WebMargins MarginsFor(eng::Vec2 topLeft, eng::Vec2 bottomRight, eng::Vec2 screen) {
    return {.left = static_cast<int>(topLeft.x),
            .top = static_cast<int>(screen.y - topLeft.y),
            .right = static_cast<int>(screen.x - bottomRight.x),
            .bottom = static_cast<int>(bottomRight.y)};
}

namespace {

std::string ReadPage(eng::World& world, const std::string& page) {
    const auto file = world.GetResources().Root() / page;
    std::ifstream in(file, std::ios::binary);
    // A page that cannot be opened stops Start with an exception instead of showing an empty
    // dialog.
    if (!in) throw eng::ContentError(file.string(), "", "cannot read the page");
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

eng::Routine CloseNextFrame(eng::Handle<WebViewScript> self) {
    co_await eng::NextFrame();
    // The dialog may be destroyed during the wait, so the handle is tested. With closing_ already
    // set, this call finishes the close.
    if (self) self->CloseButtonOn();
}

}  // namespace

void WebViewScript::Start() {
    StartFlg = true;
    PlayerDataManagerScript* pdata = PlayerDataManagerScript::Instance();
    if (pdata) pdata->MyWebDialogFlg = true;
    std::istringstream page(ReadPage(GetWorld(), Page));
    for (std::string line; std::getline(page, line);) lines_.push_back(line);
    ShowLines();
    if (rectTrans) {
        // The page area as the screen shows it, in the screen's points (y up).
        const eng::RectF r = rectTrans->PixelRect();
        const auto* canvas = rectTrans->GetNode().GetComponentInParent<eng::Canvas>();
        const eng::Vec2 screen = canvas ? canvas->Mapping().outputSize : eng::Vec2{1136, 640};
        // PixelRect counts y downwards, so both corners are flipped. On a 640 high screen, y 40
        // and height 520 become 600 and 80.
        Margins = MarginsFor({r.x, screen.y - r.y}, {r.x + r.w, screen.y - (r.y + r.h)}, screen);
        eng::Trace::Event("webview", "open", Page, "margins",
                          std::to_string(Margins.left) + "," + std::to_string(Margins.top) + "," + std::to_string(Margins.right) + "," +
                              std::to_string(Margins.bottom));
    }
    GameManagerScript* gm = GameManagerScript::Instance();
    if (gm) {
        BackUpAction = gm->BackButtonAction;
        gm->BackButtonAction = BackAction("webview.close", [h = eng::Handle<WebViewScript>(this)] {
            if (h) h->CloseButtonOn();
        });
    }
    AdManager* ads = AdManager::Instance();
    // Read before HideBanner, or the banner would not come back on closing.
    CheckBanner = ads && ads->BannerShowing();
    if (ads) ads->HideBanner();
}

void WebViewScript::Scroll(int lines) {
    PlayButtonSound();
    // The last window stays full: 30 lines with 11 visible give 19, so scrolling 5 down from 17
    // stops at 19. A page shorter than the window stays at 0.
    const int last = std::max(0, static_cast<int>(lines_.size()) - VisibleLines);
    first_ = std::clamp(first_ + lines, 0, last);
    ShowLines();
}

void WebViewScript::ShowLines() {
    if (!PageText) return;
    // Markup opened on a line closes on it, so any window of lines is whole rich text.
    std::string shown;
    const size_t end = std::min(lines_.size(), static_cast<size_t>(first_ + VisibleLines));
    for (size_t i = static_cast<size_t>(first_); i < end; ++i) {
        if (!shown.empty()) shown += '\n';
        shown += lines_[i];
    }
    PageText->SetText(std::move(shown));
}

void WebViewScript::CloseButtonOn() {
    // A second press during the waiting frame finishes the close at once, and the routine's later
    // call then stops here.
    if (closed_) return;
    if (!closing_) {
        // The web view goes a frame after the press, as the page may still be handling it.
        closing_ = true;
        PlayButtonSound();
        StartRoutine(CloseNextFrame(eng::Handle<WebViewScript>(this)));
        return;
    }
    FinishClose(true);
}

void WebViewScript::FinishClose(bool restoreBackKey) {
    // Set first, so the OnDestroy caused by the Destroy at the end does not run this again.
    closed_ = true;
    eng::Trace::Event("webview", "close", Page);
    GameManagerScript* gm = GameManagerScript::Instance();
    if (gm && gm->FadeOnOff)
        if (eng::Node* fade = GetWorld().FindWithTag("FadeCanvasTag")) fade->SetActive(true);
    GetWorld().GetTime().timeScale = 1;
    if (gm && restoreBackKey) gm->BackButtonAction = BackUpAction;
    BackUpAction = nullptr;
    if (PlayerDataManagerScript* pdata = PlayerDataManagerScript::Instance()) pdata->MyWebDialogFlg = false;
    if (CheckBanner)
        if (AdManager* ads = AdManager::Instance()) ads->ShowBanner();
    CheckBanner = false;
    if (!GetNode().IsDestroyRequested()) GetWorld().Destroy(GetNode());
}

void WebViewScript::OnDestroy() {
    // Gone with its screen: time and the flags come back, the next screen sets its own back key.
    if (StartFlg && !closed_) FinishClose(false);
}

void WebViewScript::OnApplicationPause(bool paused) {
    // Coming back to the front closes the dialog as a button press would, sound and one-frame wait
    // included.
    if (!paused && StartFlg) CloseButtonOn();
}

}  // namespace kz
