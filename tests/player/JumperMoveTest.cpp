// The girl's movement in a physics world: ground at y -3, gravity -9.81 x 4.5, impulse 16.
#include <cstdio>
#include <nlohmann/json.hpp>

#include "player/SecondJumpScript.h"
#include "tests/player/GirlWorld.h"

namespace {

using GirlMoves = test::GirlWorld;

TEST_F(GirlMoves, StandsOnTheGroundAtHomeWithHerJumps) {
    CaptureLog();
    kz::Jumper& g = Girl();
    // Her template binds every clip curve and names only parameters and states that exist.
    for (const auto& line : LogLines()) ADD_FAILURE() << line;
    EXPECT_NEAR(Y(), kGroundTop, 0.03f);
    EXPECT_NEAR(g.GetNode().Position().x, kHomeX, 1e-3f);
    EXPECT_TRUE(g.Grounded());
    EXPECT_LT(g.DistanceToTheGround(), 0.05f);
    EXPECT_EQ(g.JumpsLeft(), 2);
    EXPECT_FLOAT_EQ(Body().gravityScale, 4.5f);
    EXPECT_EQ(State(), "Run");
    // The burst node was found and put away.
    ASSERT_TRUE(g.SJumpSc);
    EXPECT_FALSE(g.SJumpSc->GetNode().ActiveSelf());

    world->Destroy(*ground);
    Frames(60);
    EXPECT_FLOAT_EQ(g.DistanceToTheGround(), 50);  // nothing below at all
    EXPECT_FALSE(g.Grounded());
}

struct JumpCase {
    const char* name;
    int releaseFrame;  // < 0: held
    float peak, peakTolerance;
    float airTime, airTolerance;
};

class JumpHeight : public GirlMoves, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(JumpHeight, DependsOnHowLongTheFingerStaysDown) {
    Girl();
    const Flight f = Jump(GetParam().releaseFrame);
    std::printf("[ measured ] %s: %.3f units up, %.3f s in the air\n", GetParam().name, f.peak, f.airTime);
    EXPECT_NEAR(f.peak, GetParam().peak, GetParam().peakTolerance);
    EXPECT_NEAR(f.airTime, GetParam().airTime, GetParam().airTolerance);
    Frames(10);
    EXPECT_EQ(girl->JumpsLeft(), 2);  // landed: all back
}

INSTANTIATE_TEST_SUITE_P(Touches, JumpHeight,
                         ::testing::Values(
                             // Up one frame after down: the braking stops her within a few steps.
                             JumpCase{"tap", 1, 0.62f, 0.05f, 0.22f, 0.03f},
                             // Lifted before the impulse was applied: nothing to brake, full height.
                             JumpCase{"up-before-impulse", 0, 2.74f, 0.05f, 0.72f, 0.04f},
                             JumpCase{"held", -1, 2.74f, 0.05f, 0.72f, 0.04f}),
                         [](const auto& p) {
                             std::string n = p.param.name;
                             std::erase(n, '-');
                             return n;
                         });

// The area generator (tools/areas/jump.py) checks every ground with the jump it reads from her
// template: she plays exactly those numbers, or the checks no longer prove anything.
TEST_F(GirlMoves, PlaysTheJumpOfHerTemplate) {
    const nlohmann::json tpl = world->GetResources().ReadJson("Player/Player.json");
    nlohmann::json jumper, body;
    for (const auto& c : tpl.at("components")) {
        if (c.at("type") == "Jumper") jumper = c;
        if (c.at("type") == "Rigidbody") body = c;
    }
    const float scale = body.at("gravityScale").get<float>();
    kz::Jumper& g = Girl();
    EXPECT_FLOAT_EQ(g.JumpForce, jumper.at("PlayJumpForce").get<float>());
    EXPECT_FLOAT_EQ(g.JumpReleaseSpeed, jumper.at("PlayJumpReleaseSpeed").get<float>());
    EXPECT_FLOAT_EQ(Body().gravityScale, scale);
    // The slow entry fall ends in the same gravity scale.
    g.SetPlayerData(2, false);
    g.ChangeStage(true);
    ASSERT_NE(Body().gravityScale, scale);
    g.MainActionStart();
    EXPECT_FLOAT_EQ(Body().gravityScale, scale);
}

TEST_F(GirlMoves, EveryJumpStartsFromRest) {
    Girl();
    const Flight fromGround = Jump(-1);
    Frames(10);
    girl->MainActionStart();
    Frames(6);
    ASSERT_GT(Body().Velocity().y, 10);  // rising fast
    // The air jump throws that speed away: she rises as high above this point as from the ground.
    Body().SetVelocity({3, Body().Velocity().y});
    const float y0 = Y();
    girl->MainActionStart();
    EXPECT_EQ(Body().Velocity().x, 0);
    EXPECT_EQ(Body().Velocity().y, 0);
    EXPECT_EQ(girl->JumpsLeft(), 0);
    float peak = y0;
    for (int i = 0; i < 40; ++i, Frames(1)) peak = std::max(peak, Y());
    EXPECT_NEAR(peak - y0, fromGround.peak, 0.05f);
}

TEST_F(GirlMoves, NoJumpStartsAboveTheCeilingNotEvenItsSound) {
    kz::SoundManager& sm = Sounds();
    Girl(3);
    Body().SetGravityScale(0);  // hold her where she is put
    for (const float y : {5.2f, 4.9f}) {
        SCOPED_TRACE(y);
        girl->GetNode().SetPosition({kHomeX, y, 10});
        Body().SetVelocity({0, 0});
        Frames(20);  // every effect channel is free again
        Body().SetVelocity({0, -1});
        const int before = girl->JumpsLeft();
        girl->MainActionStart();
        const bool refused = y > kz::Jumper::kJumpCeilingY;
        EXPECT_EQ(girl->JumpsLeft(), refused ? before : before - 1);
        EXPECT_EQ(girl->JumpFlg, !refused);
        EXPECT_EQ(Body().Velocity().y, refused ? -1 : 0);
        EXPECT_EQ(PlayingEffects(sm), refused ? 0 : 1);
        girl->JumpFlg = false;
    }
}

TEST_F(GirlMoves, JumpsComeBackOnlyATenthOfASecondAfterTheJump) {
    Girl();
    girl->MainActionStart();
    int groundedFrames = 0;
    double t = 0;
    while (Y() < kGroundTop + 1.0f) {
        ASSERT_LT(t, 1.0) << "she never rose a unit";
        Frames(1);
        t += kFrame;
        groundedFrames += girl->Grounded();
        EXPECT_EQ(girl->JumpsLeft(), 1) << "at " << t << " s";
    }
    // The ray still found the ground below her feet after take-off, yet nothing came back.
    EXPECT_GE(groundedFrames, 2);
    EXPECT_LT(t, 0.1);
    for (int f = 0; !girl->Grounded() || Body().Velocity().y > 0; ++f) {
        ASSERT_LT(f, 120) << "she never landed";
        Frames(1);
    }
    Frames(2);
    EXPECT_EQ(girl->JumpsLeft(), 2);
}

TEST_F(GirlMoves, RunningOffAnEdgeKeepsBothJumpsAndTheFirstShowsNoBurst) {
    Girl();
    world->Destroy(*ground);
    Frames(10);
    ASSERT_FALSE(girl->Grounded());
    ASSERT_EQ(girl->JumpsLeft(), 2);
    eng::Node& burst = girl->SJumpSc->GetNode();

    girl->MainActionStart();
    EXPECT_FALSE(burst.ActiveSelf());
    EXPECT_EQ(girl->JumpsLeft(), 1);
    Frames(10);
    girl->MainActionStart();
    EXPECT_TRUE(burst.ActiveSelf());
    EXPECT_NEAR(burst.Position().y, Y() - 0.7f, 1e-4f);
    EXPECT_NEAR(burst.Position().x, kHomeX, 1e-3f);
    EXPECT_EQ(girl->JumpsLeft(), 0);
    // It stays where she kicked off, and its animation puts it away when played out.
    Frames(6);
    EXPECT_GT(Y() - 0.7f, burst.Position().y + 0.5f);
    Frames(20);
    EXPECT_FALSE(burst.ActiveSelf());
    girl->MainActionStart();  // none left
    EXPECT_FALSE(girl->JumpFlg);
}

struct EntryFallCase {
    const char* name;
    bool touchDuringFall;
};

class EntryFall : public GirlMoves, public ::testing::WithParamInterface<EntryFallCase> {};

TEST_P(EntryFall, SinksSlowlyUntilALandingOrAJump) {
    Girl();
    // Placed again above the ground, as after a fall into a pit.
    girl->GetNode().SetPosition({kHomeX, 5, 10});
    girl->SetPlayerData(2, false);
    girl->ChangeStage(true);
    Frames(30);
    EXPECT_TRUE(girl->UekaraFuruFlg);
    EXPECT_FLOAT_EQ(Body().gravityScale, 0.5f);
    EXPECT_NEAR(Body().Velocity().y, -9.81f * 0.5f * 0.5f, 0.3f);  // half a second at half gravity
    if (GetParam().touchDuringFall) {
        girl->MainActionStart();
        EXPECT_FLOAT_EQ(Body().gravityScale, 4.5f);
        EXPECT_FALSE(girl->UekaraFuruFlg);
        return;
    }
    for (int f = 0; !girl->Grounded(); ++f) {
        ASSERT_LT(f, 600) << "she never landed";
        ASSERT_FLOAT_EQ(Body().gravityScale, 0.5f);
        Frames(1);
    }
    Frames(1);
    EXPECT_FLOAT_EQ(Body().gravityScale, 4.5f);
    EXPECT_FALSE(girl->UekaraFuruFlg);
}

INSTANTIATE_TEST_SUITE_P(Ends, EntryFall,
                         ::testing::Values(EntryFallCase{"Landing", false}, EntryFallCase{"Touch", true}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
