/*
 * Holds a background scene load back until the leaving screen is done, then cleans up and lets the
 * new scene take over, through a black fade when there is one.
 */
#include "screens/SceneChange.h"

#include <cstdio>

#include "engine/core/World.h"
#include "engine/platform/Trace.h"
#include "screens/FadeCanvasScript.h"

namespace kz {

std::shared_ptr<eng::SceneLoad> BeginHeldLoad(eng::World& world, const std::string& name) {
    auto load = world.Scenes().LoadSceneAsync(name);
    load->SetAllowSceneActivation(false);
    return load;
}

eng::Routine WaitUntilReady(std::shared_ptr<eng::SceneLoad> load) {
    while (load && load->Progress() < kSceneReady) co_await eng::NextFrame();
}

void AllowActivation(eng::World& world, eng::SceneLoad& load) {
    // A load already allowed is left alone, so its trace event is not written twice.
    if (load.AllowSceneActivation()) return;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", world.GetTime().UnscaledTime() - load.BeganAt());
    eng::Trace::Event("scene", "to", load.Name(), "load", seconds);
    load.SetAllowSceneActivation(true);
}

void ReleaseAndCollect(eng::World& world) {
    world.GetResources().ReleaseUnreferenced();
    world.CollectGarbage();
    world.CollectGarbage();
}

void FadeToLoadedScene(eng::World& world, FadeCanvasScript* fade, const std::shared_ptr<eng::SceneLoad>& load) {
    // The callback may run after this function returns, so it keeps its own share of the load; the
    // world is held by reference and must outlive the fade.
    auto allow = [&world, load](int) { AllowActivation(world, *load); };
    if (fade) {
        fade->GetNode().SetActive(true);
        fade->FadeBlack(allow);
    }
    ReleaseAndCollect(world);
    if (!fade) allow(1);
}

}  // namespace kz
