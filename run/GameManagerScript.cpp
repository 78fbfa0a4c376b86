/*
 * Keeps one manager alive across scenes, runs the stored back-key action when the key is pressed,
 * and reacts to the application being paused and resumed. Going to the background pauses a run in
 * progress; coming back to the title or result screen may open one of two dialogs, chosen by
 * FirstKidouSt. Both dialogs pass through the same checks, and game time is stopped when one
 * opens. Other code reaches the manager through Instance() and replaces its back action and
 * GamenStatus directly.
 */
#include "run/GameManagerScript.h"

#include <charconv>

#include "data/PlayerDataManagerScript.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/Trace.h"
#include "screens/ResultManagerScript.h"
#include "screens/TitleManagerScript.h"

namespace kz {

namespace {
eng::Handle<GameManagerScript>& Shared() {
    static eng::Handle<GameManagerScript> h;
    return h;
}
}  // namespace

GameManagerScript* GameManagerScript::Instance() { return Shared().Get(); }

void GameManagerScript::Awake() {
    if (GameManagerScript* first = Instance(); first && first != this) {
        // The flag makes Start, Update and OnApplicationPause return at once on this copy, should
        // they still be called before it is gone.
        duplicate_ = true;
        GetNode().SetActive(false);  // its children (the front camera) never wake
        GetWorld().Destroy(GetNode());
        return;
    }
    Shared() = this;
    GetWorld().DontDestroyOnLoad(GetNode());
    // The developer log stays as the command line set it (silent unless --log).
    FirstKidouSt = 2;
    PDataMSc = PlayerDataManagerScript::Instance();
}

void GameManagerScript::OnDestroy() {
    // The destruction of a duplicate must not clear the handle to the surviving manager.
    if (Instance() == this) Shared().Reset();
}

void GameManagerScript::Start() {
    if (duplicate_) return;
    SetBackButtonApplicationQuit();
}

void GameManagerScript::Update() {
    if (duplicate_) return;
    const auto* input = GetWorld().GetSystem<eng::InputSystem>();
    if (!input || !input->BackPressed()) return;
    eng::Trace::Event("back", "action", BackButtonAction.Name());
    const BackAction action = BackButtonAction;  // it may replace itself
    action();
}

void GameManagerScript::SetBackButtonApplicationQuit() {
    BackButtonAction = BackAction("quit", [h = eng::Handle<GameManagerScript>(this)] {
        if (h) h->ApplicationQuit();
    });
}

void GameManagerScript::NotifyUserInfoChanged(const std::map<std::string, std::string>& info) {
    const auto it = info.find("unclaimedCount");
    if (it == info.end()) return;
    int count = 0;
    const auto [end, error] = std::from_chars(it->second.data(), it->second.data() + it->second.size(), count);
    // from_chars stops at the first character it cannot use, so the end check rejects "12x", which
    // would otherwise read as 12. Empty text and values too large for int fail through the error
    // code.
    if (error != std::errc() || end != it->second.data() + it->second.size()) {
        eng::Log::Dev("unclaimedCount is not a number: ", it->second);
        return;
    }
    eng::Log::Dev("unclaimedCount ", count);
}

void GameManagerScript::ApplicationQuit() {
    eng::Log::Dev("ApplicationQuit");
    GetWorld().RequestQuit();
}

bool GameManagerScript::CheckNetwork() {
    auto* services = GetWorld().GetSystem<eng::PlatformServices>();
    // Without platform services the network counts as reachable.
    return !services || services->Network().IsReachable();
}

void GameManagerScript::OnApplicationPause(bool paused) {
    if (duplicate_) return;
    if (paused) {
        if (GamenStatus != EN_GAMEN_ST::BATTLE) return;
        // The run screen's manager pauses the run as its pause button would.
        if (eng::Node* node = GetWorld().FindWithTag("RunGameManagerTag")) eng::InvokeOperation(*node, "PauseButtonOn");
        return;
    }
    // The first resume is spent on moving 2 to 1, before the screen check, so it opens nothing
    // even on the title screen.
    if (FirstKidouSt == 2) {
        FirstKidouSt = 1;
        return;
    }
    if (GamenStatus != EN_GAMEN_ST::TITLE && GamenStatus != EN_GAMEN_ST::RESULT) return;
    if (FirstKidouSt == 1) WebKoukokuView();
    else CustomBannerView();
}

bool GameManagerScript::ResumeDialogAllowed() {
    if (!PDataMSc) PDataMSc = PlayerDataManagerScript::Instance();
    PlayerDataManagerScript* pdata = PDataMSc.Get();
    if (!CheckNetwork() || !pdata) return false;
    if (pdata->GameData.PlayCt == 0) return false;
    if (pdata->RunPauseFlg) return false;
    // The flag is consumed only after the network, PlayCt and RunPauseFlg checks pass; an earlier
    // refusal leaves it set for a later return.
    if (pdata->WebWaitFlg) {
        // Back from an ad or an outside page: that return shows nothing.
        pdata->WebWaitFlg = false;
        return false;
    }
    if (pdata->CustomBannerDialogFlg || pdata->MyWebDialogFlg) return false;
    // Not while the screen is locked (a fade, a dialog or a screen change): a dialog opened then
    // would stop time under a loading screen and die with it.
    if (const auto* title = GetWorld().FindObjectOfType<TitleManagerScript>(); title && title->CheckButton()) return false;
    if (const auto* result = GetWorld().FindObjectOfType<ResultManagerScript>(); result && result->CheckButton()) return false;
    return GetWorld().FindWithTag("DialogCanvasTag") != nullptr;
}

bool GameManagerScript::OpenResumeDialog(const eng::TemplateRef& dialog, const char* kind) {
    if (!ResumeDialogAllowed()) return false;
    eng::Trace::Event("resume", "dialog", kind);
    // A missing template still returns true, so WebKoukokuView moves on instead of trying the web
    // dialog again.
    if (!dialog) {
        eng::Log::Dev(kind, " dialog: the application manager has no template for it");
        return true;
    }
    FadeOnOff = false;
    if (eng::Node* fade = GetWorld().FindWithTag("FadeCanvasTag")) {
        // Remembers whether the fade canvas was active before it is hidden; with no fade canvas
        // FadeOnOff stays false.
        FadeOnOff = fade->ActiveSelf();
        fade->SetActive(false);
    }
    GetWorld().GetTime().timeScale = 0;
    GetWorld().Instantiate(dialog, GetWorld().FindWithTag("DialogCanvasTag"));
    return true;
}

void GameManagerScript::WebKoukokuView() {
    // A refused return leaves the state at 1, so the web dialog is tried again next time.
    if (OpenResumeDialog(PreWebViewObj, "web")) FirstKidouSt = 0;
}

void GameManagerScript::CustomBannerView() {
    // The call comes before the PDataMSc test because ResumeDialogAllowed, run inside it, may be
    // what fills that handle.
    if (OpenResumeDialog(PreCustomViewObj, "banner") && PDataMSc) PDataMSc->CustomBannerDialogFlg = true;
}

}  // namespace kz
