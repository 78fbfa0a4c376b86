#include "run/GameManagerScript.h"

#include "data/PlayerDataManagerScript.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlatformServices.h"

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
        duplicate_ = true;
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
    if (Instance() == this) Shared().Reset();
}

void GameManagerScript::Start() {
    if (duplicate_) return;
    SetBackButtonApplicationQuit();
}

void GameManagerScript::Update() {
    if (duplicate_) return;
    const auto* input = GetWorld().GetSystem<eng::InputSystem>();
    if (input && input->BackPressed() && BackButtonAction) {
        const std::function<void()> action = BackButtonAction;  // it may replace itself
        action();
    }
}

void GameManagerScript::SetBackButtonApplicationQuit() {
    BackButtonAction = [h = eng::Handle<GameManagerScript>(this)] {
        if (h) h->ApplicationQuit();
    };
}

void GameManagerScript::ApplicationQuit() {
    eng::Log::Dev("ApplicationQuit");
    GetWorld().RequestQuit();
}

bool GameManagerScript::CheckNetwork() {
    auto* services = GetWorld().GetSystem<eng::PlatformServices>();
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
    if (FirstKidouSt == 2) {
        FirstKidouSt = 1;
        return;
    }
    if (GamenStatus != EN_GAMEN_ST::TITLE && GamenStatus != EN_GAMEN_ST::RESULT) return;
    if (FirstKidouSt == 1) WebKoukokuView();
    else CustomBannerView();
}

// STAND-IN(ads): the web page and house banner dialogs.
void GameManagerScript::WebKoukokuView() { eng::Log::Dev("web page dialog not built yet"); }
void GameManagerScript::CustomBannerView() { eng::Log::Dev("house banner dialog not built yet"); }

}  // namespace kz
