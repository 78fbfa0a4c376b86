// A label whose text changes every frame (a score counting up): the cost of one new render, and
// its heap allocations once the label has been drawn a few times (goal: none).
#include <benchmark/benchmark.h>

#include <cstdio>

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

void BM_LabelTextChange(benchmark::State& state) {
    std::string why;
    if (!eng::FontLibrary::Shared().Check(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    eng::ComponentRegistry registry;
    eng::RegisterUiComponents(registry);
    eng::Renderer renderer({.headless = true});
    renderer.Open();
    renderer.KeepFrames(true);  // drawn, as for a screenshot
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
    };
    for (int i = 0; i < 50; ++i) next();
    const uint64_t before = bench::AllocationCount();
    const int rendersBefore = label.RenderCount();
    for (auto _ : state) next();
    const double renders = label.RenderCount() - rendersBefore;
    state.counters["allocs_per_render"] = static_cast<double>(bench::AllocationCount() - before) / renders;
}
BENCHMARK(BM_LabelTextChange)->Unit(benchmark::kMicrosecond);

}  // namespace
