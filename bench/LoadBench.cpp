// Loading as the player feels it, with the disk cache switched off, cold (emptied first) and warm
// (filled by an untimed session first). The title → run change with real frames (the run screen
// loads on its thread while the title keeps drawing): the longest main-thread frame from the tap to
// the run's start (goal: 16 ms with a warm cache, 150 ms cold). And the program's boot to the end
// of its first title frame with --fast, headless and in a window (offscreen video; goal: 300 ms in
// a window with a warm cache).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/AutoplayBot.h"
#include "app/GameHost.h"
#include "common/RunStatus.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

enum class Cache { Off, Cold, Warm };

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

fs::path Scratch(const std::string& what) {
    return fs::temp_directory_path() / ("kz_bench_" + what + "_" + std::to_string(::getpid()));
}

// The caches outlive one benchmark (a warm one is filled once): they go when the program ends.
struct ScratchCaches {
    ~ScratchCaches() {
        std::error_code ec;
        for (const char* what : {"load_cache_1", "load_cache_2", "boot_xdg_cache"}) fs::remove_all(Scratch(what), ec);
    }
} gScratchCaches;

struct ChangeFigures {
    double longest = 0, activation = 0, total = 0;
};

ChangeFigures TitleToRun(bool window, const fs::path& cache) {
    ChangeFigures f;
    const fs::path data = Scratch("load_data");
    fs::remove_all(data);
    if (window) ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    kz::GameHost host({.contentDir = KZ_SOURCE_CONTENT_DIR,
                       .seed = 7,
                       .headless = !window,
                       .fast = false,
                       .dataDir = data.string(),
                       .cacheDir = cache.string()});
    std::string error;
    if (!host.Open(error)) return f;
    kz::AutoplayBot bot(host.Input(), host.Physics(), {.seed = 7});
    host.World().AddSystem(bot);
    host.Start("BootScene");
    eng::World& world = host.World();
    const auto& scenes = world.Scenes();
    // Frames at 60 a second, as in a window, so the loading thread has the time it would have.
    Clock::time_point next = Clock::now();
    auto frame = [&] {
        const auto t0 = Clock::now();
        world.Frame(1.0 / 60);
        const double took = Ms(Clock::now() - t0);
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
        return took;
    };
    // The title, up to the tap that begins loading the run screen.
    for (int i = 0; i < 1200 && !(scenes.ActiveSceneName() == "TitleScene" && scenes.IsLoading()); ++i) frame();
    const Clock::time_point tapped = Clock::now();
    for (int i = 0; i < 1200 && !kz::RunStatus::Running(); ++i) {
        // The run screen comes after the stage announcement, not straight from the title.
        const bool before = scenes.ActiveSceneName() != "MainScene";
        const double ms = frame();
        f.longest = std::max(f.longest, ms);
        if (before && scenes.ActiveSceneName() == "MainScene") f.activation = ms;
    }
    f.total = Ms(Clock::now() - tapped);
    world.RemoveSystem(bot);
    fs::remove_all(data);
    return f;
}

// Arguments: headless (0) or in a window (1, where the first frames upload the pictures); the cache
// off, cold or warm.
void BM_TitleToRunLongestFrame(benchmark::State& state) {
    const bool window = state.range(0) == 1;
    const auto mode = static_cast<Cache>(state.range(1));
    const fs::path cache = mode == Cache::Off ? fs::path() : Scratch("load_cache_" + std::to_string(state.range(1)));
    if (mode == Cache::Warm && !fs::exists(cache)) TitleToRun(window, cache);
    ChangeFigures f;
    for (auto _ : state) {
        if (mode == Cache::Cold) fs::remove_all(cache);
        f = TitleToRun(window, cache);
        if (f.total == 0) {
            state.SkipWithError("the run never started");
            return;
        }
    }
    state.counters["longest_frame_ms"] = f.longest;
    state.counters["activation_frame_ms"] = f.activation;
    state.counters["tap_to_run_ms"] = f.total;
}
BENCHMARK(BM_TitleToRunLongestFrame)->ArgNames({"window", "cache_off0_cold1_warm2"})->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// Milliseconds from starting the program to the log's line of its first title frame; 0 when it never came.
// `xdgCache` is its XDG_CACHE_HOME: the game's cache is a folder in there, beside other libraries'
// (Mesa keeps its compiled shaders there), which a cold start of the game leaves alone.
double BootToTitle(bool window, Cache mode, const fs::path& xdgCache, const fs::path& data) {
    int pipeFd[2];
    if (::pipe(pipeFd) != 0) return 0;
    const auto t0 = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFd[1], STDERR_FILENO);
        ::close(pipeFd[0]);
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("XDG_CACHE_HOME", xdgCache.c_str(), 1);
        std::vector<const char*> args{KZ_BENCH_PROGRAM, "--fast", "--log", "--data-dir", data.c_str()};
        if (!window) args.push_back("--headless");
        if (mode == Cache::Off) args.push_back("--no-cache");
        args.push_back(nullptr);
        ::execv(KZ_BENCH_PROGRAM, const_cast<char* const*>(args.data()));
        ::_exit(127);
    }
    ::close(pipeFd[1]);
    FILE* err = ::fdopen(pipeFd[0], "r");
    char line[1024];
    bool seen = false;
    while (!seen && std::fgets(line, sizeof line, err)) seen = std::string(line).starts_with("first frame of TitleScene");
    const double ms = Ms(Clock::now() - t0);
    ::kill(pid, SIGTERM);
    while (std::fgets(line, sizeof line, err)) {
    }
    std::fclose(err);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return seen ? ms : 0;
}

// Arguments: headless (0) or in a window (1); the cache off, cold or warm.
void BM_BootToTitleFrame(benchmark::State& state) {
    const bool window = state.range(0) == 1;
    const auto mode = static_cast<Cache>(state.range(1));
    const fs::path data = Scratch("boot_data");
    const fs::path xdg = Scratch("boot_xdg_cache");
    const fs::path cache = xdg / "kazekiri";
    if (!fs::exists(xdg)) BootToTitle(window, Cache::Off, xdg, data);  // Mesa's shaders, as on any machine that ran it once
    if (mode == Cache::Warm && !fs::exists(cache)) BootToTitle(window, mode, xdg, data);
    double ms = 0;
    for (auto _ : state) {
        if (mode == Cache::Cold) fs::remove_all(cache);
        ms = BootToTitle(window, mode, xdg, data);
        if (ms == 0) {
            state.SkipWithError("the program never showed its title");
            return;
        }
    }
    state.counters["boot_to_title_ms"] = ms;
    fs::remove_all(data);
}
BENCHMARK(BM_BootToTitleFrame)->ArgNames({"window", "cache_off0_cold1_warm2"})->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace
