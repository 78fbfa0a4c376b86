// The sound manager in steady play: effects started on the six channels, clips changing between
// plays, the looping effect faded out, with the heap allocations of each (which must be none).
#include <benchmark/benchmark.h>

#include <string>

#include "audio/AudioGameComponents.h"
#include "audio/SoundManager.h"
#include "bench/AllocationCounter.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

namespace {

const eng::ComponentRegistry& Registry() {
    static eng::ComponentRegistry r = [] {
        eng::ComponentRegistry reg;
        eng::RegisterAudioComponents(reg);
        kz::RegisterAudioGameComponents(reg);
        return reg;
    }();
    return r;
}

constexpr double kFrame = 1.0 / 64;

// Clips of one frame, with paths as long as the game's, so channels free up every frame.
eng::ResourceRef<eng::AudioClip> Blip(int i) {
    eng::PcmBuffer pcm;
    pcm.samples.assign(44100 / 64, 0.0f);
    return {"audio/game/se_effect_number_" + std::to_string(i), eng::AudioClip::FromPcm(std::move(pcm))};
}

void BM_PlaySEAllocations(benchmark::State& state) {
    eng::AudioSystem audio;  // outlives the world
    audio.Open(true);
    eng::World world(Registry(), {.contentRoot = KZ_SOURCE_CONTENT_DIR, .seed = 1});
    world.AddSystem(audio);
    auto& sm = world.CreateNode("SoundManager").AddComponent<kz::SoundManager>();
    for (int i = 0; i < 12; ++i) sm.SE_System.push_back(Blip(i));
    int next = 0;
    // One frame: six effects (each channel gets another clip than before), a loop started and
    // faded out now and then.
    auto frame = [&] {
        for (int k = 0; k < 6; ++k) sm.AudioSEPlay(next++ % 11);
        if (next % 60 == 0) sm.PlaySE_Loop(kz::EN_SE_SYSTEM::SE_WARRNING);
        if (next % 60 == 30) sm.StopSE_Loop();
        world.Frame(kFrame);
    };
    for (int i = 0; i < 200; ++i) frame();  // warm-up
    const uint64_t before = bench::AllocationCount();
    uint64_t plays = 0;
    for (auto _ : state) {
        frame();
        plays += 6;
    }
    state.counters["allocs_per_play"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(plays);
    state.SetItemsProcessed(static_cast<int64_t>(plays));
}
BENCHMARK(BM_PlaySEAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace
