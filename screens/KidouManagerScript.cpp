#include "screens/KidouManagerScript.h"

#include "common/EN_GAMEN_ST.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Trace.h"
#include "run/GameManagerScript.h"
#include "screens/FadeCanvasScript.h"

namespace kz {

void KidouManagerScript::Start() {
    if (GameManagerScript* gm = GameManagerScript::Instance()) gm->GamenStatus = EN_GAMEN_ST::KIDOU;
    Async = GetWorld().Scenes().LoadSceneAsync("TitleScene");
    Async->SetAllowSceneActivation(false);
    if (!FadeSc) {
        StartRoutine(WaitAndLeave());
        return;
    }
    FadeSc->GetNode().SetActive(true);
    FadeSc->FadeOut([self = eng::Handle<KidouManagerScript>(this)](int) {
        if (!self) return;
        if (self->FadeSc) self->FadeSc->GetNode().SetActive(false);
        self->StartRoutine(self->WaitAndLeave());
    });
}

eng::Routine KidouManagerScript::WaitAndLeave() {
    co_await eng::WaitSeconds(0.5f);
    while (Async->Progress() < 0.899f) co_await eng::NextFrame();
    auto allow = [load = Async](int) {
        eng::Trace::Event("scene", "to", load->Name());
        load->SetAllowSceneActivation(true);
    };
    if (FadeSc) {
        FadeSc->GetNode().SetActive(true);
        FadeSc->FadeBlack(allow);
    } else {
        allow(1);
    }
    GetWorld().GetResources().ReleaseUnreferenced();
    GetWorld().CollectGarbage();
    GetWorld().CollectGarbage();
}

}  // namespace kz
