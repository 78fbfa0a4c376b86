/*
 * Checks how the run speed grows with and without a challenge, how a temporary change of speed is
 * undone, and when a box counts as outside the recycle and death areas. Each test builds its own
 * RunScreen, which puts the challenge numbers into the player data before LevelManager is added.
 * The world is then stepped in frames of 1/60 s, so speeds are compared after a known number of
 * frames.
 */
#include <gtest/gtest.h>

#include "data/DataComponents.h"
#include "data/PlayerDataManagerScript.h"
#include "engine/core/World.h"
#include "run/LevelManager.h"
#include "run/RunComponents.h"

namespace kz {
namespace {

const eng::ComponentRegistry& Registry() {
    static eng::ComponentRegistry r = [] {
        eng::ComponentRegistry reg;
        RegisterDataComponents(reg);
        RegisterRunComponents(reg);
        return reg;
    }();
    return r;
}

struct RunScreen {
    explicit RunScreen(int challengeNo = -1, int challengeLv = -1) {
        world = std::make_unique<eng::World>(Registry(), eng::WorldSettings{.contentRoot = KZ_SOURCE_CONTENT_DIR, .seed = 1});
        auto& pdata = world->CreateNode("PlayerDataManager").AddComponent<PlayerDataManagerScript>();
        pdata.ChallengeNo = challengeNo;
        pdata.ChallengeLv = challengeLv;
        level = &world->CreateNode("LevelManager").AddComponent<LevelManager>();
    }
    void Seconds(double s) {
        // Adding 0.5 rounds to the nearest frame, so 59.0 / 60 gives 59 frames even if the product
        // comes out just under 59.
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) world->Frame(1.0 / 60);
    }
    std::unique_ptr<eng::World> world;
    LevelManager* level = nullptr;
};

TEST(LevelManager, SpeedGrowsToTheMaximumThenStays) {
    RunScreen run;
    EXPECT_EQ(LevelManager::Instance(), run.level);
    run.Seconds(1.0 / 60);
    EXPECT_NEAR(run.level->Speed(), 10 + 1.0 / 60, 1e-4);
    run.Seconds(20);
    EXPECT_NEAR(run.level->Speed(), 30, 0.05);
    run.world->GetTime().timeScale = 0;  // paused: no growth
    run.Seconds(5);
    EXPECT_NEAR(run.level->Speed(), 30, 0.05);
    run.world->GetTime().timeScale = 1;
    // 30 s more would bring the speed to about 60, but growth stops once it has reached 50. The
    // last step is not cut back, so up to one frame's growth above 50 is accepted.
    run.Seconds(30);
    EXPECT_GE(run.level->Speed(), 50.0f);
    EXPECT_LT(run.level->Speed(), 50.0f + 1.0f / 60 + 1e-4f);
}

struct ChallengeCase {
    int lv;
    float start;
    float perSecond;
};

class ChallengeSpeed : public ::testing::TestWithParam<ChallengeCase> {};

TEST_P(ChallengeSpeed, StartsAndGrowsByLevel) {
    RunScreen run(3, GetParam().lv);
    run.Seconds(1.0 / 60);
    const float first = run.level->Speed();
    EXPECT_NEAR(first, GetParam().start + GetParam().perSecond / 60, 1e-4);
    run.Seconds(10);
    EXPECT_NEAR(run.level->Speed() - first, GetParam().perSecond * 10, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Levels, ChallengeSpeed,
                         ::testing::Values(ChallengeCase{0, 10, 1}, ChallengeCase{1, 11.5f, 0.7f}, ChallengeCase{2, 15, 0.5f}));

TEST(LevelManager, TemporaryMultiplierPutsBackTheSpeedItSaved) {
    RunScreen run;
    run.Seconds(1.0 / 60);
    const float before = run.level->Speed();
    run.level->TemporarilyMultiplySpeed(2, 5);
    EXPECT_FLOAT_EQ(run.level->Speed(), before * 2);
    run.level->SetSpeed(99);  // overwritten by the restore
    run.Seconds(59.0 / 60);
    EXPECT_FLOAT_EQ(run.level->Speed(), 99.0f);  // above the maximum: no growth
    run.Seconds(1.0 / 60);  // one second of game time: the saved speed is back
    EXPECT_FLOAT_EQ(run.level->Speed(), before);
}

TEST(LevelManager, BoxesTouchingTheAreasStayIn) {
    RunScreen run;
    // Bounds hold a centre and half sizes. The recycle area ends at x = 10, or 11 with the margin
    // of 1 passed below, and the two boxes begin at 11 and 11.01. The death area ends at y = -7: a
    // box whose top is at -7 is still in, one whose top is at -8.1 is out.
    run.level->RecycleBounds = {{0, 0, 0}, {10, 5, 50}};
    run.level->DeathBounds = {{0, 0, 0}, {9, 7, 50}};
    const eng::Bounds touching{{12, 0, 0}, {1, 1, 1}};   // its left edge on the grown area's right edge
    const eng::Bounds outside{{12.01f, 0, 0}, {1, 1, 1}};
    EXPECT_FALSE(run.level->CheckRecycleCondition(touching, 1));
    EXPECT_TRUE(run.level->CheckRecycleCondition(outside, 1));
    EXPECT_FALSE(run.level->CheckDeathCondition({{0, -7.5f, 0}, {0.5f, 0.5f, 0.5f}}));
    EXPECT_TRUE(run.level->CheckDeathCondition({{0, -8.6f, 0}, {0.5f, 0.5f, 0.5f}}));
}

}  // namespace
}  // namespace kz
