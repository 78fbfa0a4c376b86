// The girl on a bare run screen: pushed off her place she drifts back to her home x while she
// stands on the ground, and jump pads launch her from rest with her jumps given back.
#include <cmath>

#include "tests/player/GirlWorld.h"

namespace {

class GirlOnTheRun : public test::GirlWorld {
protected:
    float X() const { return girl->GetNode().Position().x; }
};

TEST_F(GirlOnTheRun, DriftsBackToHerHomeXWhileGrounded) {
    for (const float pushedTo : {-4.0f, -10.0f}) {
        SCOPED_TRACE(pushedTo);
        Girl();
        girl->GetNode().SetPosition({pushedTo, kGroundTop, 10});
        // The pull is (home - x) x 2 per second: the distance left shrinks as e^(-2t). Her
        // collider slides without friction, so nothing holds her short of home.
        const float d0 = pushedTo - kHomeX;
        Frames(15);
        EXPECT_NEAR(X() - kHomeX, d0 * std::exp(-0.5f), std::fabs(d0) * 0.05f);
        Frames(15);
        EXPECT_NEAR(X() - kHomeX, d0 * std::exp(-1.0f), std::fabs(d0) * 0.05f);
        Frames(240);
        EXPECT_LT(std::fabs(X() - kHomeX), 0.01f) << "she comes home";
        EXPECT_GE((X() - kHomeX) * d0, 0) << "and never beyond";
        world->Destroy(girl->GetNode());
        Frames(1);
    }
}

TEST_F(GirlOnTheRun, IsNotPulledHomeInTheAir) {
    Girl();
    girl->GetNode().SetPosition({-4, kGroundTop + 6, 10});
    Body().SetVelocity({0, 0});
    Frames(10);
    ASSERT_FALSE(girl->Grounded());
    EXPECT_NEAR(X(), -4, 1e-3f);
    EXPECT_NEAR(Body().Velocity().x, 0, 1e-4f);
}

struct PadCase {
    const char* name;
    int kind;
    float vx, vy;  // her velocity just after the launch: the impulse over her mass of 1
};

class JumpPad : public test::GirlWorld, public ::testing::WithParamInterface<PadCase> {};

TEST_P(JumpPad, LaunchesHerFromRestAndGivesHerJumpsBack) {
    const PadCase& c = GetParam();
    Girl();
    // Both jumps used and falling fast, as when she lands on a pad from a double jump.
    girl->MainActionStart();
    Frames(3);
    girl->MainActionStart();
    Frames(3);
    ASSERT_EQ(girl->JumpsLeft(), 0);
    Body().SetVelocity({3, -12});
    girl->JumpDaiOn(c.kind);
    EXPECT_EQ(girl->JumpsLeft(), girl->NumberOfJumpsAllowed);
    EXPECT_NEAR(Body().Velocity().x, c.vx, 1e-3f);
    EXPECT_NEAR(Body().Velocity().y, c.vy, 1e-3f);
}

// JumpForce is 16 in play.
INSTANTIATE_TEST_SUITE_P(Kinds, JumpPad,
                         ::testing::Values(PadCase{"StraightUp", 0, 0, 16 * 1.7f}, PadCase{"ForwardAndUp", 1, 16 * 0.2f, 16 * 1.3f},
                                           PadCase{"OtherKindsOnlyStopHer", 2, 0, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
