/*
 * Drives the boot screen: Start begins the fade and the held load, FadeOutEnd starts the blinking
 * label and WaitAndLeave, and that routine waits for Async before fading over.
 */
#include "screens/KidouManagerScript.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Label.h"
#include "screens/FadeCanvasScript.h"
#include "screens/SceneChange.h"

namespace kz {

void KidouManagerScript::Start() {
    if (LoadingText) LoadingText->SetColor({0, 0, 0, 0});
    if (FadeSc) {
        FadeSc->GetNode().SetActive(true);
        FadeSc->FadeOut([self = eng::Handle<KidouManagerScript>(this)](int) {
            if (self) self->FadeOutEnd();
        });
    }
    Async = BeginHeldLoad(GetWorld(), "TitleScene");
    // With no fade to report its end, the chain is continued directly, once Async is set for
    // WaitAndLeave.
    if (!FadeSc) FadeOutEnd();
}

void KidouManagerScript::FadeOutEnd() {
    if (FadeSc) FadeSc->GetNode().SetActive(false);
    if (LoadingText)
        GetWorld().Tweens().Fade(LoadingText, 1.0f, 0.5f, {.loops = -1, .loopType = eng::LoopType::Yoyo});
    StartRoutine(WaitAndLeave());
}

eng::Routine KidouManagerScript::WaitAndLeave() {
    // Lets the label finish its first 0.5 s pass even when the load is ready at once.
    co_await eng::WaitSeconds(0.5f);
    co_await WaitUntilReady(Async);
    // The next screen takes over once this one is black.
    FadeToLoadedScene(GetWorld(), FadeSc.Get(), Async);
}

}  // namespace kz
