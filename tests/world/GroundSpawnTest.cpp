// Laying the ground: single spawns, the chain of segments and when it starts again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/ContentError.h"
#include "tests/world/GroundTestWorld.h"

namespace ground_test {
namespace {

using kz::EN_GAME_STATUS;

class Laying : public GroundWorld {
protected:
    void SetUp() override {
        GroundWorld::SetUp();
        spawner->MinimumGap = spawner->MaximumGap = {4, 2, 0};
        spawner->MinimumYClamp = 0;
        spawner->MaximumYClamp = 0.5f;
    }
    static float Left(const eng::Node& n) { return n.Position().x - n.GetComponent<kz::PoolableObject>()->Size.x * 0.5f; }
    static float Right(const eng::Node& n) { return n.Position().x + n.GetComponent<kz::PoolableObject>()->Size.x * 0.5f; }
    std::vector<eng::Node*> OnScreen() {
        std::vector<eng::Node*> out;
        for (const auto& h : pooler->_pooledGameObjects)
            if (h->ActiveSelf()) out.push_back(h.Get());
        std::sort(out.begin(), out.end(), [](eng::Node* a, eng::Node* b) { return a->Position().x < b->Position().x; });
        return out;
    }
    /// What the recycling does: segments wholly left of the screen are switched off.
    void Recycle() {
        for (eng::Node* n : OnScreen())
            if (Right(*n) < -15) n->GetComponent<kz::PoolableObject>()->Destroy();
    }
    eng::Node* Last() { return spawner->_lastSpawnedTransform.Get(); }
};

// The vertical gap is drawn, halved, then held within the clamps.
struct GapCase {
    const char* name;
    float gapY, clampMin, clampMax;
    float above;  // the new segment's height over the spawner
};

class LayingGaps : public Laying, public ::testing::WithParamInterface<GapCase> {};

TEST_P(LayingGaps, SegmentsFollowEdgeToEdgeWithHalfTheGap) {
    const GapCase& c = GetParam();
    spawner->MinimumGap = spawner->MaximumGap = {4, c.gapY, 0};
    spawner->MinimumYClamp = c.clampMin;
    spawner->MaximumYClamp = c.clampMax;
    Area({{"GroundA", "GroundB", "GroundC"}});
    Status(EN_GAME_STATUS::RUN);
    Frames(1);
    // A chain starts at the spawner + MinimumGap, with the first copy of the first template.
    ASSERT_EQ(Last(), &Copy(0));
    EXPECT_FLOAT_EQ(Copy(0).Position().x, 16);
    EXPECT_FLOAT_EQ(Copy(0).Position().y, -3 + c.gapY);
    int laid = 1;
    float rightBefore = Right(*Last());
    for (int frame = 0; frame < 900; ++frame) {
        eng::Node* before = Last();
        Frames(1);
        Recycle();
        if (Last() != before) {
            ++laid;
            // Laid in the frame the last one's right edge passes the spawner (x 12; the ground
            // moves half a unit a frame), 2 (half the gap) after that edge.
            EXPECT_GE(rightBefore, 12) << "segment " << laid;
            EXPECT_LT(Right(*before), 12) << "segment " << laid;
            EXPECT_NEAR(Left(*Last()) - Right(*before), 2, 1e-3) << "segment " << laid;
            EXPECT_NEAR(Left(*Last()), 13.5f, 1e-3) << "segment " << laid;
            EXPECT_NEAR(Last()->Position().y, -3 + c.above, 1e-4) << "segment " << laid;
        }
        rightBefore = Right(*Last());
        // Laid once, the joints stay as they are while everything scrolls.
        const std::vector<eng::Node*> on = OnScreen();
        for (size_t i = 1; i < on.size(); ++i) ASSERT_NEAR(Left(*on[i]) - Right(*on[i - 1]), 2, 1e-3) << "frame " << frame;
    }
    EXPECT_GT(laid, 30);  // every copy was laid several times
}

INSTANTIATE_TEST_SUITE_P(Gaps, LayingGaps,
                         ::testing::Values(GapCase{"HalvedWithinTheClamps", 2, -5, 5, 1},
                                           GapCase{"HalvedThenClampedAbove", 2, 0, 0.5f, 0.5f},
                                           GapCase{"HalvedDownwards", -1, -5, 5, -0.5f},
                                           GapCase{"HalvedThenClampedBelow", -3, -1, 5, -1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(Laying, APauseHoldsTheChainOtherStatusesAndStageChangesStartItAgain) {
    Area({{"GroundA", "GroundB", "GroundC"}});
    Status(EN_GAME_STATUS::RUN);
    Frames(60);
    eng::Node* last = Last();
    ASSERT_NE(last, nullptr);
    const eng::Vec3 at = last->Position();

    Status(EN_GAME_STATUS::PAUSE);
    Frames(30);
    EXPECT_EQ(Last(), last);
    EXPECT_FLOAT_EQ(last->Position().x, at.x);  // nothing moves

    // Still moving, no longer laying: the chain is forgotten and starts again at the spawner.
    Status(EN_GAME_STATUS::STAGE_CHANGE_INIT);
    Frames(1);
    EXPECT_EQ(Last(), nullptr);
    Status(EN_GAME_STATUS::RUN);
    Frames(1);
    ASSERT_NE(Last(), nullptr);
    EXPECT_FLOAT_EQ(Last()->Position().x, 16);
    EXPECT_FLOAT_EQ(Last()->Position().y, -1);

    // A stage change switches every copy off; the next chain begins with the first copy again.
    pooler->AllPoolObject_NotActive();
    EXPECT_EQ(Last(), nullptr);
    Frames(1);
    EXPECT_EQ(Last(), &Copy(0));
    EXPECT_FLOAT_EQ(Copy(0).Position().x, 16);
}

TEST_F(Laying, WithNoFreeSegmentTheChainBreaksAndStartsAgainOnceOneIsFree) {
    Area({{"GroundA"}});
    Status(EN_GAME_STATUS::RUN);
    CaptureLog();
    for (int i = 0; i < 600 && Logged(kNoCopyAtAll) == 0; ++i) Frames(1);  // never recycled
    ASSERT_GT(Logged(kNoCopyAtAll), 0);
    EXPECT_EQ(Last(), nullptr);
    EXPECT_FLOAT_EQ(spawner->_nextSpawnDistance, 4);  // a random gap, here always 4
    Copy(1).GetComponent<kz::PoolableObject>()->Destroy();
    Frames(1);
    EXPECT_EQ(Last(), &Copy(1));
    EXPECT_FLOAT_EQ(Copy(1).Position().x, 16);
}

TEST_F(Laying, SpawnIsGatedByStatusDelayAndSwitch) {
    Area({{"GroundA", "GroundB"}});
    spawner->SetEnabled(false);  // calls by hand only
    const eng::Vec3 at{1, 2, 0};
    Status(EN_GAME_STATUS::BEFORE_RUN);
    EXPECT_EQ(spawner->Spawn(at, kz::Spawner::Activation::Later, kz::Spawner::Order::First), nullptr);
    spawner->OnlySpawnWhileGameInProgress = false;
    eng::Node* copy = spawner->Spawn(at, kz::Spawner::Activation::Later, kz::Spawner::Order::First);
    ASSERT_EQ(copy, &Copy(0));
    EXPECT_TRUE(copy->ActiveSelf());
    EXPECT_FLOAT_EQ(copy->Position().x, 1);

    spawner->InitialDelay = 0.5f;
    EXPECT_EQ(spawner->Spawn(at, kz::Spawner::Activation::Later, kz::Spawner::Order::First), nullptr);
    Frames(40);
    EXPECT_NE(spawner->Spawn(at, kz::Spawner::Activation::Later, kz::Spawner::Order::First), nullptr);
    spawner->Spawning = false;
    EXPECT_EQ(spawner->Spawn(at, kz::Spawner::Activation::Later, kz::Spawner::Order::First), nullptr);
}

TEST_F(Laying, SpawnScalesAndTurnsWithinTheRangesAndReactivatesOnRequest) {
    Area({{"GroundB"}});
    spawner->SetEnabled(false);
    Status(EN_GAME_STATUS::RUN);
    spawner->MinimumSize = {0.5f, 1, 1};
    spawner->MaximumSize = {2, 3, 1};
    spawner->PreserveRatio = true;
    spawner->MinimumRotation = {0, 0, 10};
    spawner->MaximumRotation = {0, 0, 30};
    eng::Node* a = spawner->Spawn({}, kz::Spawner::Activation::Later, kz::Spawner::Order::First);
    ASSERT_NE(a, nullptr);
    const eng::Vec3 s = a->LocalScale();
    EXPECT_FLOAT_EQ(s.y, s.x);
    EXPECT_FLOAT_EQ(s.z, s.x);
    EXPECT_GE(s.x, 0.5f);
    EXPECT_LE(s.x, 2);
    EXPECT_GE(a->ZDegrees(), 10 - 1e-3f);
    EXPECT_LE(a->ZDegrees(), 30 + 1e-3f);
    EXPECT_FALSE(a->Find("Sign")->ActiveSelf());  // not asked to trigger the activation

    spawner->PreserveRatio = false;
    eng::Node* b = spawner->Spawn({}, kz::Spawner::Activation::Now, kz::Spawner::Order::First);
    ASSERT_NE(b, nullptr);
    EXPECT_GE(b->LocalScale().y, 1);
    EXPECT_LE(b->LocalScale().y, 3);
    EXPECT_FLOAT_EQ(b->LocalScale().z, 1);
    EXPECT_TRUE(b->Find("Sign")->ActiveSelf());
}

TEST_F(Laying, ASegmentWithoutThePooledObjectPartIsAContentError) {
    Area({{"NoPool"}});
    Status(EN_GAME_STATUS::RUN);
    try {
        Frames(1);
        FAIL() << "expected a content error";
    } catch (const eng::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("GroundSpawner is trying to spawn objects that don't have a PoolableObject component."),
                  std::string::npos)
            << e.what();
        EXPECT_NE(e.File().find("NoPool.json"), std::string::npos);
    }
}

}  // namespace
}  // namespace ground_test
