// The run screen under the autoplay bot: simulated seconds per wall second and heap allocations
// per frame in steady play (goal: at least 300x real time headless, no allocations once the first
// stage has started), and the peak resident memory of a whole 20-run autoplay session of the
// program (goal: under 150 MB). Three ways: headless (nothing drawn), headless with every frame
// drawn as for a screenshot, and in a window (the offscreen video driver's real renderer unless
// SDL_VIDEODRIVER says otherwise). In the window each frame waits for the GPU, as a frame shown
// at the display's rate does: unthrottled, a software GL queues frames without bound and the
// figure would be that queue's throughput, not a frame's cost.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/AutoplayBot.h"
#include "app/GameHost.h"
#include "bench/AllocationCounter.h"
#include "common/RunStatus.h"

namespace {

using kz::RunStatus;

enum class Drawing { None, KeptFrames, Window };

void RunScreenAutoplay(benchmark::State& state, Drawing drawing) {
    const auto data = std::filesystem::temp_directory_path() / ("kz_bench_run_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    if (drawing == Drawing::Window) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    kz::GameHost host({.contentDir = KZ_SOURCE_CONTENT_DIR, .seed = 7, .headless = drawing != Drawing::Window, .dataDir = data.string()});
    std::string error;
    if (!host.Open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    host.Renderer().KeepFrames(drawing == Drawing::KeptFrames);
    kz::AutoplayBot bot(host.Input(), host.Physics(), {.seed = 7});
    host.World().AddSystem(bot);
    host.Start("MainScene");
    // Into the first stage, then a second of play so that every pool and cache has warmed up.
    for (int i = 0; i < 600 && !RunStatus::Running(); ++i) host.World().Frame(1.0 / 60);
    host.Frames(60);

    uint64_t steadyFrames = 0, steadyAllocs = 0, steadyMainAllocs = 0, worstFrame = 0, frames = 0;
    double steadyWall = 0;
    for (auto _ : state) {
        const uint32_t before = RunStatus::Snapshot().RunSerial;
        const bool wasRunning = RunStatus::Running();
        const bench::AllocationSpan allocs;
        bench::ArmAllocationSites(wasRunning);
        const auto t0 = std::chrono::steady_clock::now();
        host.World().Frame(1.0 / 60);
        const uint64_t frameAllocs = allocs.Process(), frameMainAllocs = allocs.Thread();  // not the wait's own
        if (drawing == Drawing::Window) host.Renderer().Finish();
        const auto t1 = std::chrono::steady_clock::now();
        bench::ArmAllocationSites(false);
        ++frames;
        // Only frames of steady play on one run screen count (not the screen changes between runs).
        if (wasRunning && RunStatus::Snapshot().RunSerial == before && RunStatus::Running()) {
            ++steadyFrames;
            steadyAllocs += frameAllocs;
            steadyMainAllocs += frameMainAllocs;
            worstFrame = std::max(worstFrame, frameAllocs);
            steadyWall += std::chrono::duration<double>(t1 - t0).count();
        }
    }
    host.World().RemoveSystem(bot);
    bench::PrintAllocationSites(60);
    const double steady = static_cast<double>(steadyFrames ? steadyFrames : 1);
    state.counters["sim_s_per_wall_s"] = steadyWall > 0 ? (steady / 60.0) / steadyWall : 0;
    state.counters["allocs_per_frame"] = static_cast<double>(steadyAllocs) / steady;
    state.counters["main_thread_allocs_per_frame"] = static_cast<double>(steadyMainAllocs) / steady;
    state.counters["worst_frame_allocs"] = static_cast<double>(worstFrame);
    state.counters["steady_frames"] = static_cast<double>(steadyFrames);
    state.counters["runs_finished"] = bot.FinishedRuns();
    state.counters["frames_drawn"] = static_cast<double>(host.Renderer().FramesDrawn());
    std::filesystem::remove_all(data);
}

void BM_RunScreenAutoplay(benchmark::State& state) { RunScreenAutoplay(state, Drawing::None); }
void BM_RunScreenAutoplayKeptFrames(benchmark::State& state) { RunScreenAutoplay(state, Drawing::KeptFrames); }
void BM_RunScreenAutoplayWindow(benchmark::State& state) { RunScreenAutoplay(state, Drawing::Window); }
BENCHMARK(BM_RunScreenAutoplay)->Unit(benchmark::kMicrosecond)->Iterations(20000);
BENCHMARK(BM_RunScreenAutoplayKeptFrames)->Unit(benchmark::kMicrosecond)->Iterations(20000);
BENCHMARK(BM_RunScreenAutoplayWindow)->Unit(benchmark::kMicrosecond)->Iterations(20000);

// The high-water mark of the program's memory once it runs (0 before it has started): read from
// /proc while it runs, because the rusage of a forked child also counts the pages it shared with
// this process before exec, the whole benchmark program with everything the benchmarks before
// it left in memory.
double PeakMegabytes(pid_t pid, const std::filesystem::path& program) {
    const std::string proc = "/proc/" + std::to_string(pid);
    std::error_code ec;
    if (std::filesystem::read_symlink(proc + "/exe", ec) != program) return 0;
    std::ifstream status(proc + "/status");
    std::string key;
    double kb = 0;
    while (status >> key) {
        if (key == "VmHWM:") {
            status >> kb;
            break;
        }
        status.ignore(1 << 16, '\n');
    }
    return kb / 1024.0;
}

// The program itself, as a player would start it: 20 autoplay runs, headless and fast.
void BM_AutoplaySession20Runs(benchmark::State& state) {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::canonical(KZ_BENCH_PROGRAM, ec);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int devnull = ::open("/dev/null", O_WRONLY);
            if (devnull >= 0) ::dup2(devnull, STDOUT_FILENO);
            ::execl(KZ_BENCH_PROGRAM, KZ_BENCH_PROGRAM, "--headless", "--fast", "--autoplay", "--runs", "20", "--seed", "7",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        double peak = 0;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            peak = std::max(peak, PeakMegabytes(pid, program));
            ::usleep(2000);
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the autoplay session did not end cleanly");
            return;
        }
        state.counters["peak_rss_MB"] = peak;
        state.counters["wall_s"] = wall;
    }
}
BENCHMARK(BM_AutoplaySession20Runs)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
