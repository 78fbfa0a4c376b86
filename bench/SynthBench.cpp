// Synthesising the game's clips at load: the twelve effects, the three pieces of music, and all
// fifteen as a screen holding the sound manager loads them (JSON read and parsed each time).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldIO.h"
#include "engine/core/LayerTable.h"
#include "engine/core/Resources.h"

namespace {

enum class Group { Effects, Music, All };

eng::Resources& GameResources() {
    static eng::ComponentRegistry registry;
    static eng::LayerTable layers;
    static eng::Resources res(KZ_SOURCE_CONTENT_DIR, registry, layers);
    return res;
}

std::vector<std::string> ClipPaths(Group g) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(KZ_SOURCE_CONTENT_DIR) / "audio/game")) {
        if (e.path().extension() != ".json") continue;
        const std::string stem = e.path().stem().string();
        const bool music = stem.starts_with("bgm_");
        if (g == Group::All || (g == Group::Music) == music) out.push_back("audio/game/" + stem);
    }
    return out;
}

std::vector<eng::SynthParams> Params(Group g) {
    std::vector<eng::SynthParams> out;
    eng::Resources& res = GameResources();
    for (const std::string& path : ClipPaths(g)) {
        const std::string file = path + ".json";
        eng::ReadContext ctx{res, file, "$", {}};
        out.push_back(eng::SynthParams::FromJson(res.ReadJson(file), ctx));
    }
    return out;
}

// Rendering alone, from parameters read once.
void BM_SynthRender(benchmark::State& state) {
    const std::vector<eng::SynthParams> params = Params(static_cast<Group>(state.range(0)));
    double seconds = 0;
    for (auto _ : state) {
        for (const eng::SynthParams& p : params) {
            eng::PcmBuffer pcm = eng::Synth::Render(p);
            seconds += pcm.Seconds();
            benchmark::DoNotOptimize(pcm.samples.data());
        }
    }
    state.counters["audio_s_per_s"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SynthRender)->ArgName("effects0_music1_all2")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// What a load pays: file, JSON, parameters and rendering, for all fifteen clips.
void BM_SynthLoadGameClips(benchmark::State& state) {
    const std::vector<std::string> paths = ClipPaths(Group::All);
    for (auto _ : state) {
        for (const std::string& path : paths) {
            auto clip = eng::AudioClip::LoadResource(GameResources(), path);
            benchmark::DoNotOptimize(clip.get());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(paths.size()));
}
BENCHMARK(BM_SynthLoadGameClips)->Unit(benchmark::kMillisecond);

}  // namespace
