// The bullet stress scene (kazekiri --scene BulletStress) at 4,000 bullets, one frame per
// iteration: in a 1136 x 640 window through the offscreen video driver (software GL; the GPU is
// waited for every frame), and headless, where nothing is drawn, to tell the drawing from the
// rest. Goal: a frame under 16.7 ms (60 fps) in the window.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/BulletStressScript.h"
#include "app/GameHost.h"

namespace {

void BM_BulletStressFrame(benchmark::State& state, bool window) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const auto data = std::filesystem::temp_directory_path() / ("kz_bench_stress_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    const int bullets = static_cast<int>(state.range(0));
    kz::BulletStressScript::SetCountFromCommandLine(bullets);
    {
        kz::GameHost host({.contentDir = KZ_SOURCE_CONTENT_DIR, .seed = 7, .headless = !window, .dataDir = data.string()});
        std::string error;
        if (!host.Open(error)) {
            state.SkipWithError(error.c_str());
            kz::BulletStressScript::SetCountFromCommandLine(0);
            return;
        }
        host.Start("BulletStress");
        host.Frames(180);  // loaded, the pool made and every bullet fired at least once
        double worst = 0;
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            host.World().Frame(1.0 / 60);
            host.Renderer().Finish();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            if (ms > worst) worst = ms;
        }
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);  // by wall time
        state.counters["worst_ms"] = worst;
    }
    kz::BulletStressScript::SetCountFromCommandLine(0);
    std::filesystem::remove_all(data);
}

void BM_BulletStressWindow(benchmark::State& state) { BM_BulletStressFrame(state, true); }
void BM_BulletStressHeadless(benchmark::State& state) { BM_BulletStressFrame(state, false); }
BENCHMARK(BM_BulletStressWindow)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_BulletStressHeadless)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
