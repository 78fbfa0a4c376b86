// Loading as the player feels it. The title → run change with real frames (the run screen loads on
// its thread while the title keeps drawing): the longest main-thread frame from the tap to the
// run's start (goal: 16 ms with a warm cache, 150 ms cold). And the program's boot to its first
// title frame, headless and in a window (offscreen video; goal: 300 ms in a window, warm cache).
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

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::filesystem::path Scratch(const char* what) {
    const auto p = std::filesystem::temp_directory_path() / ("kz_bench_" + std::string(what) + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(p);
    return p;
}

void BM_TitleToRunLongestFrame(benchmark::State& state) {
    double longest = 0, activation = 0, total = 0;
    for (auto _ : state) {
        const auto data = Scratch("load_data");
        kz::GameHost host({.contentDir = KZ_SOURCE_CONTENT_DIR, .seed = 7, .fast = false, .dataDir = data.string()});
        std::string error;
        if (!host.Open(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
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
            const bool before = scenes.ActiveSceneName() == "TitleScene";
            const double ms = frame();
            longest = std::max(longest, ms);
            if (before && scenes.ActiveSceneName() == "MainScene") activation = ms;
        }
        total = Ms(Clock::now() - tapped);
        world.RemoveSystem(bot);
        std::filesystem::remove_all(data);
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["activation_frame_ms"] = activation;
    state.counters["tap_to_run_ms"] = total;
}
BENCHMARK(BM_TitleToRunLongestFrame)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The program from its start to the end of its first title frame, as its log tells it. Argument:
// 0 headless, 1 in a window.
void BM_BootToTitleFrame(benchmark::State& state) {
    const bool window = state.range(0) == 1;
    const auto data = Scratch("boot_data");
    double ms = 0;
    for (auto _ : state) {
        int pipeFd[2];
        if (::pipe(pipeFd) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const auto t0 = Clock::now();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(pipeFd[1], STDERR_FILENO);
            ::close(pipeFd[0]);
            ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            std::vector<const char*> args{KZ_BENCH_PROGRAM, "--fast", "--log", "--data-dir", data.c_str()};
            if (!window) args.push_back("--headless");
            args.push_back(nullptr);
            ::execv(KZ_BENCH_PROGRAM, const_cast<char* const*>(args.data()));
            ::_exit(127);
        }
        ::close(pipeFd[1]);
        FILE* err = ::fdopen(pipeFd[0], "r");
        char line[1024];
        bool seen = false;
        while (!seen && std::fgets(line, sizeof line, err)) seen = std::string(line).starts_with("first frame of TitleScene");
        ms = Ms(Clock::now() - t0);
        ::kill(pid, SIGTERM);
        while (std::fgets(line, sizeof line, err)) {
        }
        std::fclose(err);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!seen) {
            state.SkipWithError("the program never showed its title");
            return;
        }
    }
    state.counters["boot_to_title_ms"] = ms;
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_BootToTitleFrame)->ArgName("window")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace
