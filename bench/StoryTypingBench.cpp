// A story line typing out in the dialog's label: the cost of one reveal step (the revealed and
// hidden parts composed again, the label rendered again), and its heap allocations once the
// line has been typed through once (goal: none). Headless with the frames kept, as for a screenshot.
#include <benchmark/benchmark.h>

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
#include "screens/StoryTyping.h"

namespace {

// A speaker's header and three rows of 24 full-width characters, as the longest spoken line.
const std::string kLine =
    "<size=28><line-height=15><color=#43a9ff><b>\u3000名前\n\n</b></color></line-height></size>"
    "「あいうえおかきくけこさしすせそたちつてとなにぬね\n\u3000はひふへほまみむめもやゆよらりるれろわをんアイウ"
    "\n\u3000エオカキクケコサシスセソタチツテトナニヌネノハヒ」";

void BM_StoryLineTyping(benchmark::State& state) {
    std::string why;
    if (!eng::FontLibrary::Shared().Check(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    eng::ComponentRegistry registry;
    eng::RegisterUiComponents(registry);
    eng::Renderer renderer({.headless = true, .vsync = false, .title = "bench"});
    if (!renderer.Open()) {
        state.SkipWithError(renderer.Error().c_str());
        return;
    }
    renderer.KeepFrames(true);
    eng::UiSystem ui;
    eng::World world(registry, {.contentRoot = KZ_BENCH_CONTENT_DIR, .seed = 1});
    world.AddSystem(ui);
    world.AddSystem(renderer);
    eng::Node& canvas = world.CreateNode("dialog");
    canvas.AddComponent<eng::CanvasScaler>();
    canvas.AddComponent<eng::Canvas>();
    eng::Node& text = world.CreateNode("text", &canvas);
    text.AddComponent<eng::RectTransform>().sizeDelta = {860, 220};
    auto& label = text.AddComponent<eng::Label>();
    label.fontSize = 30;
    kz::StoryTyping typing;
    auto step = [&] {
        if (typing.Done()) typing.Begin(kLine);
        typing.Advance(kz::StoryTyping::kStep);
        label.SetText(std::string_view(typing.Shown));
        world.Frame(1.0 / 60);
    };
    for (int i = 0; i < 200; ++i) step();  // the line typed through once, and again part way
    const uint64_t before = bench::AllocationCount();
    uint64_t steps = 0;
    for (auto _ : state) {
        step();
        ++steps;
    }
    state.counters["allocs_per_step"] = static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(steps ? steps : 1);
}
BENCHMARK(BM_StoryLineTyping)->Unit(benchmark::kMicrosecond);

}  // namespace
