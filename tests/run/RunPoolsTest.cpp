// The run's 14 effect and item pools as the run manager makes them on its first frame: their
// sizes, and the copies taken beforehand so that play makes none while they suffice.
#include <gtest/gtest.h>

#include "common/EN_POOL_OBJ.h"
#include "engine/core/Node.h"
#include "tests/kit/BareRun.h"
#include "world/PoolScript.h"

namespace {

using kz::EN_POOL_OBJ;

class RunsPools : public test::BareRun {
protected:
    void SetUp() override {
        OpenRun({.mode = Mode::WithManager});
        StartManager();
    }
    kz::PoolScript& Pool(EN_POOL_OBJ p) { return *Pools().PlayerPoolObj[static_cast<size_t>(p)]; }
    static int Active(const kz::PoolScript& pool) {
        int n = 0;
        for (const auto& h : pool.pooledObjectList) n += h && h->ActiveSelf();
        return n;
    }
};

TEST_F(RunsPools, AreMadeWithTheirSizesAndTheirCopiesTakenBeforehand) {
    struct Row {
        EN_POOL_OBJ pool;
        int maxCount, preTaken;
    };
    const Row rows[] = {
        {EN_POOL_OBJ::COIN_GET_PA, 60, 30}, {EN_POOL_OBJ::COIN_BRONZE, 200, 50}, {EN_POOL_OBJ::COIN_SILVER, 60, 15},
        {EN_POOL_OBJ::COIN_GOLD, 20, 5},    {EN_POOL_OBJ::ITEM_GET, 5, 2},       {EN_POOL_OBJ::HIT_PA, 50, 30},
        {EN_POOL_OBJ::HIT2_PA, 50, 30},     {EN_POOL_OBJ::HIT3_PA, 50, 30},      {EN_POOL_OBJ::TEKI_DIE, 15, 10},
        {EN_POOL_OBJ::BOSS_DIE, 4, 2},      {EN_POOL_OBJ::HEAL, 1, 1},           {EN_POOL_OBJ::MIKIRI_PA, 15, 10},
        {EN_POOL_OBJ::RENGEKI_ITEM, 5, 2},  {EN_POOL_OBJ::HANI_ZANGEKI_ITEM, 5, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.pool));
        kz::PoolScript& pool = Pool(row.pool);
        EXPECT_EQ(pool.maxCount, row.maxCount);
        EXPECT_EQ(pool.prepareCount, row.preTaken);
        ASSERT_EQ(pool.pooledObjectList.size(), static_cast<size_t>(row.preTaken));
        for (const auto& copy : pool.pooledObjectList) EXPECT_FLOAT_EQ(copy->Position().x, -20);  // off screen
    }
    // The pre-taken copies switch themselves off and are free for play.
    Frames(600);
    for (const Row& row : rows) EXPECT_EQ(Active(Pool(row.pool)), 0) << static_cast<int>(row.pool);

    // As many at once as were taken beforehand: no copy is made.
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.pool));
        kz::PoolScript& pool = Pool(row.pool);
        for (int k = 0; k < row.preTaken; ++k) ASSERT_NE(pool.GetInstance(), nullptr);
        EXPECT_EQ(pool.pooledObjectList.size(), static_cast<size_t>(row.preTaken));
        // Beyond them, copies are made up to the most the pool holds, and no more.
        for (int k = row.preTaken; k < row.maxCount; ++k) ASSERT_NE(pool.GetInstance(), nullptr);
        EXPECT_EQ(pool.GetInstance(), nullptr);
        EXPECT_EQ(pool.pooledObjectList.size(), static_cast<size_t>(row.maxCount));
    }
}

}  // namespace
