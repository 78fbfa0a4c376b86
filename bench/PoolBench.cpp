// Taking copies from an object pool: the walk past copies in use, and the heap allocations of a
// take once the pool is warm (which must be none).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/World.h"
#include "world/PoolScript.h"
#include "world/WorldComponents.h"

namespace {

const eng::ComponentRegistry& Registry() {
    static eng::ComponentRegistry r = [] {
        eng::ComponentRegistry reg;
        kz::RegisterWorldComponents(reg);
        return reg;
    }();
    return r;
}

// A coin-sized copy: a node with a child, as the run's effects and coins are.
eng::TemplateRef CoinTemplate(eng::World& world) {
    const auto j = nlohmann::json::parse(R"({ "name": "Coin", "children": [ { "name": "Shine" } ] })");
    return {"bench/Coin", eng::Template::FromJson(j, "Coin.json", "bench/Coin", world.GetResources(), false)};
}

// The bronze-coin pool's size: 200 copies, `inUse` of them (150 unless told) in use, the free
// ones after them.
struct BusyPool {
    explicit BusyPool(eng::World& world, int inUse = 150)
        : tpl(CoinTemplate(world)), pool(kz::PoolScript::GetObjectPool(world, tpl, 200, 50, 5)) {
        std::vector<eng::Node*> all;
        for (int i = 0; i < 200; ++i) all.push_back(pool.GetInstance());
        for (size_t i = static_cast<size_t>(inUse); i < all.size(); ++i) all[i]->SetActive(false);
        holder = &world.CreateNode("Item");
    }
    eng::TemplateRef tpl;
    kz::PoolScript& pool;
    eng::Node* holder = nullptr;
};

// Argument: copies in use ahead of the first free one (0 shows the cost of switching on and off).
void BM_PoolGetInstance200(benchmark::State& state) {
    eng::World world(Registry(), {.contentRoot = KZ_SOURCE_CONTENT_DIR, .seed = 1});
    BusyPool busy(world, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        eng::Node* copy = busy.pool.GetInstance();
        benchmark::DoNotOptimize(copy);
        copy->SetActive(false);  // switches itself off again, as a finished effect does
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PoolGetInstance200)->ArgName("inUse")->Arg(0)->Arg(150);

// A coin laid on the ground: taken under the item's node, later parked back under the root.
void BM_PoolGetInstanceUnderAParent(benchmark::State& state) {
    eng::World world(Registry(), {.contentRoot = KZ_SOURCE_CONTENT_DIR, .seed = 1});
    BusyPool busy(world);
    for (auto _ : state) {
        eng::Node* copy = busy.pool.GetInstance(busy.holder);
        benchmark::DoNotOptimize(copy);
        copy->SetActive(false);
        copy->SetParent(&busy.pool.GetNode());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PoolGetInstanceUnderAParent);

void BM_PoolTakeAllocations(benchmark::State& state) {
    eng::World world(Registry(), {.contentRoot = KZ_SOURCE_CONTENT_DIR, .seed = 1});
    BusyPool busy(world);
    // Warm-up: the free copies are each taken once, lists reach their size.
    for (int i = 0; i < 100; ++i) {
        eng::Node* copy = busy.pool.GetInstance(busy.holder);
        copy->SetActive(false);
        copy->SetParent(&busy.pool.GetNode());
    }
    const uint64_t before = bench::AllocationCount();
    uint64_t takes = 0;
    for (auto _ : state) {
        eng::Node* copy = busy.pool.GetInstance(busy.holder);
        copy->SetActive(false);
        copy->SetParent(&busy.pool.GetNode());
        ++takes;
    }
    state.counters["allocs_per_take"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(takes);
    state.counters["copies"] = static_cast<double>(busy.pool.pooledObjectList.size());
}
BENCHMARK(BM_PoolTakeAllocations);

}  // namespace
