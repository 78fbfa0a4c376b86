// The save file's costs for a full record of a player well into the game: encoding and
// enciphering it (SaveData without the disk), and deciphering and decoding it (DataLoad's read).
#include <benchmark/benchmark.h>

#include "data/AesCryptography.h"
#include "data/GameDataCodec.h"
#include "data/SaveSettings.h"

namespace {

// Starts from a fresh record, so a field not set here keeps its fresh value; both benchmarks below
// measure this same record.
kz::GameDataClass PlayedRecord() {
    kz::GameDataClass g = kz::GameDataClass::Fresh();
    g.SoundMute = true;
    g.PlayCt = 4321;
    g.MovieMitaCt = 57;
    g.TutorialSt = -1;
    g.ReviewCt = -1;
    g.MaxPoint = g.ChMaxPoint = 98765432109ll;
    // Eighteen digits are more than a double holds exactly, so the value goes in as an unsigned
    // integer.
    g.Point = g.ChPoint = kz::Decimal::FromUInt(123456789012345678ull);
    *g.LvData = {212, 80, 95, 4, 3, 61, 0};
    // Stages 0 to 69 get 2 and the rest 0, in step with StageClearNo = 70 below.
    for (size_t s = 0; s < g.StageWaveClearNo->size(); ++s) (*g.StageWaveClearNo)[s] = s < 70 ? 2 : 0;
    for (size_t c = 0; c < g.ChStageClearNo->size(); ++c) (*g.ChStageClearNo)[c] = static_cast<int32_t>(c % 4);
    g.StageClearNo = 70;
    g.StoryClearNo = 23;
    return g;
}

void BM_SaveEncodeEncipher(benchmark::State& state) {
    const kz::AesCryptography cipher = kz::SaveSettings{}.MakeCipher();
    const kz::GameDataClass g = PlayedRecord();
    size_t bytes = 0;
    for (auto _ : state) {
        // The cipher and record are built before the loop and go untimed; allocating and freeing
        // these buffers is timed.
        const std::vector<uint8_t> file = cipher.Encrypt(kz::EncodeGameData(g));
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveEncodeEncipher)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_SaveDecipherDecode(benchmark::State& state) {
    const kz::AesCryptography cipher = kz::SaveSettings{}.MakeCipher();
    // Encrypted once, outside the timing, by the same cipher that reads it back; the loop's
    // dereference of Decrypt's result depends on that pairing.
    const std::vector<uint8_t> file = cipher.Encrypt(kz::EncodeGameData(PlayedRecord()));
    for (auto _ : state) {
        const kz::GameDataClass g = kz::DecodeGameData(*cipher.Decrypt(file));
        // Passing the address makes the compiler keep the decoded record.
        benchmark::DoNotOptimize(&g);
    }
    state.counters["file_bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_SaveDecipherDecode)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
