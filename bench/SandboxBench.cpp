// A frame of the sandbox scene with every engine system running headless (physics, animation,
// particles, UI with text, audio, rendering to the null backend with frames kept): its cost, and its heap
// allocations once the scene has settled (goal: none).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/GameHost.h"
#include "bench/AllocationCounter.h"

namespace {

void BM_SandboxFrame(benchmark::State& state) {
    const auto data = std::filesystem::temp_directory_path() / "kz_bench_data";
    kz::GameHost host({.contentDir = KZ_SOURCE_CONTENT_DIR, .seed = 5, .dataDir = data.string()});
    std::string error;
    if (!host.Open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    host.Renderer().KeepFrames(true);  // drawn as for a screenshot: the draw list and the text count
    host.Start("Sandbox");
    host.Frames(300);  // everything has played once: sparks, jumps, the spin
    const uint64_t before = bench::AllocationCount();
    uint64_t frames = 0;
    for (auto _ : state) {
        host.World().Frame(1.0 / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
    state.counters["draw_commands"] = static_cast<double>(host.Renderer().LastFrame().Size());
}
BENCHMARK(BM_SandboxFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
