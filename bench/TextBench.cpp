// A label whose text changes every frame (a score counting up): the cost of one new render, and
// its heap allocations once the label has been drawn a few times (goal: none). Headless with the
// frames kept (as for a screenshot), and in a window (the offscreen video driver's renderer
// unless SDL_VIDEODRIVER says otherwise), where a frame costs what the GL driver allocates to
// present it whatever is drawn: there the text's own share is the difference between frames that
// change the text and frames that do not.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/AllocationCounter.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiSystem.h"

namespace {

void LabelTextChange(benchmark::State& state, bool window) {
    std::string why;
    if (!eng::FontLibrary::Shared().Check(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    if (window) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    eng::ComponentRegistry registry;
    eng::RegisterUiComponents(registry);
    eng::Renderer renderer({.headless = !window, .vsync = false, .title = "bench"});
    if (!renderer.Open()) {
        state.SkipWithError(renderer.Error().c_str());
        return;
    }
    renderer.KeepFrames(true);  // headless: drawn, as for a screenshot
    eng::UiSystem ui;
    // Declared after the systems, so it goes first and its canvas leaves the renderer.
    eng::World world(registry, {.contentRoot = KZ_BENCH_CONTENT_DIR, .seed = 1});
    world.AddSystem(ui);
    world.AddSystem(renderer);
    eng::Node& canvas = world.CreateNode("hud");
    canvas.AddComponent<eng::CanvasScaler>();
    canvas.AddComponent<eng::Canvas>();
    eng::Node& score = world.CreateNode("score", &canvas);
    score.AddComponent<eng::RectTransform>().sizeDelta = {400, 60};
    auto& label = score.AddComponent<eng::Label>();
    label.fontSize = 34;
    label.bold = true;
    char text[32];
    unsigned points = 0;
    auto next = [&] {
        points += 1237;  // the digits change width as they go
        std::snprintf(text, sizeof text, "%u", points);
        label.SetText(text);
        world.Frame(1.0 / 60);
        if (window) renderer.Finish();  // a frame shown at the display's rate waits for the GPU
    };
    for (int i = 0; i < 50; ++i) next();
    uint64_t before = bench::AllocationCount();
    const int rendersBefore = label.RenderCount();
    uint64_t frames = 0;
    for (auto _ : state) {
        next();
        ++frames;
    }
    const double renders = label.RenderCount() - rendersBefore;
    const double perRender = static_cast<double>(bench::AllocationCount() - before) / renders;
    // As many frames again with the text left alone.
    before = bench::AllocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    for (uint64_t i = 0; i < frames; ++i) {
        world.Frame(1.0 / 60);
        if (window) renderer.Finish();
    }
    const double idleSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double perIdleFrame = static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
    state.counters["unchanged_frame_us"] = idleSeconds * 1e6 / static_cast<double>(frames ? frames : 1);
    state.counters["allocs_per_render"] = perRender;
    state.counters["allocs_per_unchanged_frame"] = perIdleFrame;
    state.counters["text_allocs_per_render"] = perRender - perIdleFrame;
}

void BM_LabelTextChange(benchmark::State& state) { LabelTextChange(state, false); }
void BM_LabelTextChangeWindow(benchmark::State& state) { LabelTextChange(state, true); }
BENCHMARK(BM_LabelTextChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LabelTextChangeWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
