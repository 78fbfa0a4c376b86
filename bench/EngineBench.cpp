// Frame-loop costs of the engine core: updating components, resuming routines, and the heap
// allocations of a steady frame (which must be none).
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "engine/core/World.h"

namespace {

struct Spinner : eng::Component {
    float angle = 0;
    // Turns at 90 degrees per second, so a 1/60 s frame adds 1.5 degrees.
    void Update() override { angle += 90.0f * GetWorld().GetTime().DeltaTime(); }
};

struct Waiter : eng::Component {
    int resumes = 0;
    // Never finishes: each resume adds one to the count and waits again, so the number of waiting
    // routines stays constant while the benchmark runs.
    eng::Routine EveryFrame() {
        for (;;) {
            ++resumes;
            co_await eng::NextFrame();
        }
    }
};

// A node that bobs with a tween, blinks a child through a routine, and spins.
struct Busy : eng::Component {
    // Flips the first child every 0.25 s, about 15 frames at 60 a second. The node needs that
    // child before the first wait ends.
    eng::Routine Blink() {
        for (;;) {
            co_await eng::WaitSeconds(0.25f);
            GetNode().Child(0).SetActive(!GetNode().Child(0).ActiveSelf());
        }
    }
    void Start() override {
        StartRoutine(Blink());
        // The target is one unit above where the node stands at Start, so its position has to be
        // set before then.
        GetWorld().Tweens().LocalMove(&GetNode(), GetNode().LocalPosition() + eng::Vec3{0, 1, 0}, 0.5f,
                                      {.loops = -1, .loopType = eng::LoopType::Yoyo});
    }
    void Update() override { GetNode().SetLocalZDegrees(GetNode().LocalZDegrees() + 1.0f); }
};

eng::ComponentRegistry& Registry() {
    static eng::ComponentRegistry r;
    return r;
}

eng::WorldSettings Settings() { return {.contentRoot = KZ_SOURCE_CONTENT_DIR, .seed = 1}; }

void BM_FrameWith10kUpdatingComponents(benchmark::State& state) {
    eng::World world(Registry(), Settings());
    for (int i = 0; i < 10000; ++i) world.CreateNode("n").AddComponent<Spinner>();
    world.Frame(1.0 / 60);
    for (auto _ : state) world.Frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameWith10kUpdatingComponents)->Unit(benchmark::kMicrosecond);

void BM_Resume10kWaitingRoutines(benchmark::State& state) {
    eng::World world(Registry(), Settings());
    for (int i = 0; i < 100; ++i) {
        auto& w = world.CreateNode("w").AddComponent<Waiter>();
        // 100 nodes with 100 routines each make the 10,000 that the item count below relies on.
        for (int k = 0; k < 100; ++k) w.StartRoutine(w.EveryFrame());
    }
    eng::Time& time = world.GetTime();
    for (auto _ : state) {
        // Drives the clock and the routine scheduler directly instead of calling Frame, so the
        // rest of a frame's work stays out of the timing.
        time.BeginFrame(1.0 / 60);
        world.Routines().ResumeFrameWaits();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Resume10kWaitingRoutines)->Unit(benchmark::kMicrosecond);

void BM_SteadyFrameAllocations(benchmark::State& state) {
    eng::World world(Registry(), Settings());
    for (int i = 0; i < 1000; ++i) {
        eng::Node& n = world.CreateNode("busy");
        // Lays the nodes out 40 to a row: i = 85 lands at x = 5, y = 2.
        n.SetLocalPosition({static_cast<float>(i % 40), static_cast<float>(i / 40), 0});
        // Added ahead of Busy, whose Blink routine reaches for Child(0).
        world.CreateNode("light", &n);
        n.AddComponent<Busy>();
    }
    // 120 frames are two seconds, enough for several blinks and four half-second tween legs.
    for (int i = 0; i < 120; ++i) world.Frame(1.0 / 60);  // warm-up: pools and lists reach their size
    // Read after the warm-up so that its allocations are left out; the count covers every thread.
    const uint64_t before = bench::AllocationCount();
    uint64_t frames = 0;
    for (auto _ : state) {
        world.Frame(1.0 / 60);
        ++frames;
    }
    const uint64_t allocations = bench::AllocationCount() - before;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["routines"] = static_cast<double>(world.Routines().ActiveCount());
    state.counters["tweens"] = static_cast<double>(world.Tweens().ActiveCount());
}
BENCHMARK(BM_SteadyFrameAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
