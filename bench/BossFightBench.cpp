// A busy boss fight on the run screen, headless: area 1's boss and mid-boss fighting at their base
// positions and firing from their attack tables, about 30 small enemies on screen, 300 bullets in
// flight, the HUD up, the girl striking (invincible, so the fight goes on). CPU per frame (goal
// under 0.5 ms) and heap allocations per frame with the full counter (goal 0), once every pool
// and cache has warmed up.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "app/GameHost.h"
#include "bench/AllocationCounter.h"
#include "common/RunStatus.h"
#include "enemies/StageTekiScript.h"
#include "enemies/TekiScript.h"
#include "enemies/TekiTamaScript.h"
#include "engine/core/Node.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "player/Jumper.h"
#include "run/RunGameManagerScript.h"
#include "world/PoolScript.h"
#include "world/StageControllerScript.h"
#include "world/WaveObjScript.h"

namespace {

constexpr int kStageEnemies = 30;
constexpr int kBullets = 300;
// A bullet template nothing in the run uses, so its pool is the bench's own.
constexpr const char* kBenchBullet = "Lab/Tama";

int LiveCopies(const kz::PoolScript& pool) {
    int n = 0;
    for (const auto& h : pool.pooledObjectList) n += h && h->ActiveSelf();
    return n;
}

class Fight {
public:
    explicit Fight(kz::GameHost& host) : world_(host.World()) {}

    bool Begin() {
        kz::RunGameManagerScript* run = kz::RunGameManagerScript::Instance();
        ctl_ = run ? run->StageCtlSc.Get() : nullptr;
        kz::Jumper* girl = run ? run->CurrentPlayableCharacters() : nullptr;
        if (!ctl_ || !girl || ctl_->StageDatas.empty()) return false;
        girl->SetMutekiFlg(true);
        girl->MutekiTime = 1e9f;
        // Both waves of the first stage fight at once, their enemies too strong to fall.
        for (const auto& waveNode : ctl_->StageDatas[0].WaveObj) {
            kz::WaveObjScript* wave = waveNode ? waveNode->GetComponent<kz::WaveObjScript>() : nullptr;
            if (!wave) continue;
            wave->WaveOnOff(true);
            for (size_t i = 0; i < wave->TekiSc.size(); ++i)
                if (kz::TekiScript* teki = wave->TekiSc[i].Get()) teki->InitTeki(static_cast<int>(i), 9.9, 300, 0);
        }
        const eng::TemplateRef bullet{kBenchBullet, world_.GetResources().Load<eng::Template>(kBenchBullet)};
        bullets_ = &kz::PoolScript::GetObjectPool(world_, bullet, kBullets + 20, 0, 0);
        return true;
    }

    /// Tops the small enemies and the bullets up to their numbers.
    void Feed() {
        int live = 0;
        for (size_t k = 0; k < ctl_->StageTekiData.size(); ++k)
            if (const kz::PoolScript* p = Pool(k)) live += LiveCopies(*p);
        for (size_t k = 0; live < kStageEnemies && k < ctl_->StageTekiData.size(); ++k) {
            kz::PoolScript* pool = Pool(k);
            while (pool && live < kStageEnemies) {
                eng::Node* copy = pool->GetInstance();
                if (!copy) break;
                ++live;
                copy->SetPosition({world_.GetRandom().Range(-2.0f, 13.0f), world_.GetRandom().Range(-2.4f, 3.0f), 0});
                if (kz::StageTekiScript* s = copy->GetComponent<kz::StageTekiScript>()) {
                    s->InitStageTeki(9.9, 300, 0);
                    s->SetStageTekiData(ctl_->StageTekiData[k], {0, 0, 0});
                    s->SetObjectSize(ctl_->StageTekiData[k].SizeBai);
                }
            }
        }
        for (int n = LiveCopies(*bullets_); n < kBullets; ++n) {
            eng::Node* b = bullets_->GetInstance();
            if (!b) break;
            b->SetPosition({world_.GetRandom().Range(-8.0f, 12.0f), world_.GetRandom().Range(-4.0f, 4.5f), -12});
            if (kz::TekiTamaScript* t = b->GetComponent<kz::TekiTamaScript>())
                t->SetTamaData(nullptr, {-1, world_.GetRandom().Range(-0.3f, 0.3f), 0}, 1.5f, true, false,
                               kz::EN_TAMADOUSA::NON, 0, false);
        }
    }

    int StageEnemies() const {
        int live = 0;
        for (size_t k = 0; k < ctl_->StageTekiData.size(); ++k)
            if (const kz::PoolScript* p = Pool(k)) live += LiveCopies(*p);
        return live;
    }
    int Bullets() const { return LiveCopies(*bullets_); }

private:
    kz::PoolScript* Pool(size_t kind) const {
        const size_t i = 2 * kind;
        return i < ctl_->StageTekiPoolObj.size() ? ctl_->StageTekiPoolObj[i].Get() : nullptr;
    }

    eng::World& world_;
    kz::StageControllerScript* ctl_ = nullptr;
    kz::PoolScript* bullets_ = nullptr;
};

void BM_BusyBossFight(benchmark::State& state) {
    const auto data = std::filesystem::temp_directory_path() / ("kz_bench_boss_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    kz::GameHost host({.contentDir = KZ_SOURCE_CONTENT_DIR, .seed = 7, .headless = true, .dataDir = data.string()});
    std::string error;
    if (!host.Open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    host.Start("MainScene");
    for (int i = 0; i < 600 && !kz::RunStatus::Is(kz::EN_GAME_STATUS::RUN); ++i) host.World().Frame(1.0 / 60);
    Fight fight(host);
    if (!fight.Begin()) {
        state.SkipWithError("no run screen to fight on");
        return;
    }
    // A minute of it first: the enemies fly in and fire, the effect pools grow to their caps
    // (the death effects from the 10 made in advance to their 15) and the routine frames to the
    // most that run at once.
    for (int i = 0; i < 3600; ++i) {
        fight.Feed();
        host.World().Frame(1.0 / 60);
    }
    uint64_t frames = 0, allocs = 0, worst = 0;
    double wall = 0;
    int enemiesSeen = kStageEnemies, bulletsSeen = kBullets;
    for (auto _ : state) {
        fight.Feed();
        enemiesSeen = std::min(enemiesSeen, fight.StageEnemies());
        bulletsSeen = std::min(bulletsSeen, fight.Bullets());
        const bench::AllocationSpan span;
        bench::ArmAllocationSites(true);
        const auto t0 = std::chrono::steady_clock::now();
        host.World().Frame(1.0 / 60);
        const auto t1 = std::chrono::steady_clock::now();
        bench::ArmAllocationSites(false);
        const uint64_t a = span.Process();
        ++frames;
        allocs += a;
        worst = std::max(worst, a);
        wall += std::chrono::duration<double>(t1 - t0).count();
    }
    bench::PrintAllocationSites(40);
    state.counters["frame_ms"] = frames ? wall * 1000 / static_cast<double>(frames) : 0;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
    state.counters["worst_frame_allocs"] = static_cast<double>(worst);
    state.counters["stage_enemies_min"] = enemiesSeen;
    state.counters["bullets_min"] = bulletsSeen;
    state.counters["run_over"] = kz::RunStatus::Over() ? 1 : 0;
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_BusyBossFight)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
