#pragma once

#include <array>
#include <cstddef>

namespace kz {

// The run's coin, item and effect pools: index into the run manager's
// PlayerPoolObj and PrePoolObj.
enum class EN_POOL_OBJ : int {
    COIN_GET_PA = 0,         // coin pick-up effect
    COIN_BRONZE = 1,
    COIN_SILVER = 2,
    COIN_GOLD = 3,
    ITEM_GET = 4,            // item pick-up effect
    HIT_PA = 5,              // hit effect of the first strike
    HIT2_PA = 6,             // hit effect of the second strike
    HIT3_PA = 7,
    TEKI_DIE = 8,            // enemy death effect
    BOSS_DIE = 9,            // boss death effect
    HEAL = 10,               // heart effect
    MIKIRI_PA = 11,          // perfect-dodge effect
    RENGEKI_ITEM = 12,       // attack-speed item
    HANI_ZANGEKI_ITEM = 13,  // attack-range item
};

inline constexpr std::size_t kPoolObjCount = 14;

// Size the run manager gives one pool on its first frame. prepareCount is
// also the number of copies it pre-takes from that pool.
struct PoolSize {
    int maxCount;
    int prepareCount;
    int interval;
};

// Pool sizes, indexed by EN_POOL_OBJ.
inline constexpr std::array<PoolSize, kPoolObjCount> kPoolSizes = {{
    {60, 30, 5},   // COIN_GET_PA
    {200, 50, 5},  // COIN_BRONZE
    {60, 15, 5},   // COIN_SILVER
    {20, 5, 5},    // COIN_GOLD
    {5, 2, 5},     // ITEM_GET
    {50, 30, 5},   // HIT_PA
    {50, 30, 5},   // HIT2_PA
    {50, 30, 5},   // HIT3_PA
    {15, 10, 5},   // TEKI_DIE
    {4, 2, 5},     // BOSS_DIE
    {1, 1, 5},     // HEAL
    {15, 10, 5},   // MIKIRI_PA
    {5, 2, 5},     // RENGEKI_ITEM
    {5, 2, 5},     // HANI_ZANGEKI_ITEM
}};

static_assert(kPoolObjCount == static_cast<std::size_t>(EN_POOL_OBJ::HANI_ZANGEKI_ITEM) + 1);

constexpr const PoolSize& PoolSizeOf(EN_POOL_OBJ pool) {
    return kPoolSizes[static_cast<std::size_t>(pool)];
}

// The order the run warms its pools up on its first frame. Each step takes prepareCount rounds
// of one copy from each of its pools in turn (the pools of a step share their prepareCount), so
// the effects of the three hits, for instance, are made side by side.
struct PoolWarmUpStep {
    std::array<EN_POOL_OBJ, 4> pools;
    int count;  // how many of `pools` take part
};

inline constexpr std::array<PoolWarmUpStep, 8> kPoolWarmUp = {{
    {{EN_POOL_OBJ::COIN_GET_PA}, 1},
    {{EN_POOL_OBJ::HIT_PA, EN_POOL_OBJ::HIT2_PA, EN_POOL_OBJ::HIT3_PA}, 3},
    {{EN_POOL_OBJ::COIN_BRONZE}, 1},
    {{EN_POOL_OBJ::COIN_SILVER}, 1},
    {{EN_POOL_OBJ::COIN_GOLD}, 1},
    {{EN_POOL_OBJ::MIKIRI_PA, EN_POOL_OBJ::TEKI_DIE}, 2},
    {{EN_POOL_OBJ::ITEM_GET, EN_POOL_OBJ::RENGEKI_ITEM, EN_POOL_OBJ::HANI_ZANGEKI_ITEM, EN_POOL_OBJ::BOSS_DIE}, 4},
    {{EN_POOL_OBJ::HEAL}, 1},
}};

// Every pool is warmed up exactly once, and the pools of a step agree on how many copies.
constexpr bool PoolWarmUpIsComplete() {
    std::array<int, kPoolObjCount> seen{};
    for (const PoolWarmUpStep& step : kPoolWarmUp)
        for (int i = 0; i < step.count; ++i) {
            seen[static_cast<std::size_t>(step.pools[static_cast<std::size_t>(i)])] += 1;
            if (PoolSizeOf(step.pools[static_cast<std::size_t>(i)]).prepareCount != PoolSizeOf(step.pools[0]).prepareCount)
                return false;
        }
    for (int n : seen)
        if (n != 1) return false;
    return true;
}
static_assert(PoolWarmUpIsComplete());

}  // namespace kz
