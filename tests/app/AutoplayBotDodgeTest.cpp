// The bot's dodge on small fixtures: what comes at her, and the move it picks.
#include <gtest/gtest.h>

#include "app/AutoplayBotDodge.h"

namespace {

using kz::DodgeMove;
using kz::DodgePlanner;

constexpr float kFeet = -2;  // the ground she runs on

kz::DodgeState OnTheGround() { return {.x = -7, .y = kFeet, .vy = 0, .grounded = true, .jumpsLeft = 2, .maxJumps = 2}; }

DodgePlanner::Threat Bullet(float x, float y, float vx, float vy = 0, float half = 0.15f) {
    static uint32_t next = 1;
    DodgePlanner::Threat t;
    t.id = eng::ObjectId{next++, 1};
    t.center = {x, y};
    t.half = {half, half};
    t.velocity = {vx, vy};
    return t;
}

bool IsJump(DodgeMove m) { return m == DodgeMove::JumpFull || m == DodgeMove::JumpShort; }

TEST(AutoplayBotDodge, StaysOnTheGroundUnderARowAtHeadHeight) {
    // A row of bullets just above her head: standing still lets it pass, a jump now meets it.
    DodgePlanner plan;
    plan.SetFlatGround(kFeet);
    for (int i = 0; i < 4; ++i) plan.Add(Bullet(-4.0f + 0.5f * static_cast<float>(i), kFeet + 1.8f, -5));
    const kz::DodgeBody body;
    EXPECT_TRUE(plan.StaySafe(OnTheGround(), body));
    const kz::DodgeChoice c = plan.Choose(OnTheGround(), body, false);
    EXPECT_EQ(c.now, DodgeMove::Stay);
    EXPECT_TRUE(c.safe);
}

TEST(AutoplayBotDodge, GetsOutOfTheWayOfWhatWouldMeetHer) {
    const kz::DodgeBody body;
    struct Case {
        const char* what;
        DodgePlanner::Threat threat;
    };
    const Case cases[] = {
        {"a bullet at her middle", Bullet(-4, kFeet + 0.65f, -6)},
        {"a low stage enemy rolling in at the scroll", Bullet(2.5f, kFeet - 0.2f, -15, 0, 0.17f)},
        {"a shot falling on her", Bullet(-7, kFeet + 4, 0, -6)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        DodgePlanner plan;
        plan.SetFlatGround(kFeet);
        plan.Add(k.threat);
        EXPECT_FALSE(plan.StaySafe(OnTheGround(), body));
        const kz::DodgeChoice c = plan.Choose(OnTheGround(), body, false);
        EXPECT_TRUE(c.safe);
    }
}

TEST(AutoplayBotDodge, ANewThreatOrAnotherPlaceIsANewQuestion) {
    // What the look-ahead works out for one question must not answer the next: a threat added
    // since, or her somewhere else, changes what meets her.
    DodgePlanner plan;
    plan.SetFlatGround(kFeet);
    const kz::DodgeBody body;
    plan.Add(Bullet(-4, kFeet + 5.5f, -6));  // high over her head
    EXPECT_TRUE(plan.StaySafe(OnTheGround(), body));
    plan.Add(Bullet(-4, kFeet + 0.65f, -6));  // at her middle
    EXPECT_FALSE(plan.StaySafe(OnTheGround(), body));
    kz::DodgeState ahead = OnTheGround();
    ahead.x = -1;  // the bullets fly away from her there
    EXPECT_TRUE(plan.StaySafe(ahead, body));
    EXPECT_FALSE(plan.StaySafe(OnTheGround(), body));
    EXPECT_TRUE(plan.Choose(OnTheGround(), body, false).safe);
}

TEST(AutoplayBotDodge, HopsALowEnemyUnderABullet) {
    // A stage enemy along the ground and a bullet above it, both reaching her about together.
    DodgePlanner plan;
    plan.SetFlatGround(kFeet);
    plan.Add(Bullet(2.5f, kFeet - 0.2f, -15, 0, 0.17f));
    plan.Add(Bullet(-4.99f, kFeet + 3.2f, -4.32f));
    const kz::DodgeBody body;
    const kz::DodgeChoice c = plan.Choose(OnTheGround(), body, false);
    EXPECT_TRUE(c.safe);
}

TEST(AutoplayBotDodge, ABulletAtHerCutByAJumpIsAMikiri) {
    // Within her circle and about to hit: the jump now cuts it.
    DodgePlanner plan;
    plan.SetFlatGround(kFeet);
    plan.Add(Bullet(-6.2f, kFeet + 0.65f, -8));
    const kz::DodgeBody body;
    const kz::DodgeChoice c = plan.Choose(OnTheGround(), body, false);
    EXPECT_TRUE(c.safe);
    EXPECT_TRUE(IsJump(c.now));
    EXPECT_TRUE(c.cuts);
}

TEST(AutoplayBotDodge, KeepsAJumpInReserveInTheAir) {
    // Falling with one jump left and a bullet passing well clear: no jump is spent.
    DodgePlanner plan;
    plan.SetFlatGround(kFeet);
    plan.Add(Bullet(0, kFeet + 5.5f, -5));
    kz::DodgeState s = OnTheGround();
    s.y = kFeet + 1.5f;
    s.vy = -2;
    s.grounded = false;
    s.jumpsLeft = 1;
    const kz::DodgeChoice c = plan.Choose(s, kz::DodgeBody{}, false);
    EXPECT_EQ(c.now, DodgeMove::Stay);
}

}  // namespace
