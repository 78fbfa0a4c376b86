// The big enemy in a small run: its statuses and their timings, which hits count, the damage its
// strikes do, the time limit, the freeze at the end of the run and its depth.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "tests/enemies/EnemyWorld.h"

namespace {

using kz::EN_GAME_STATUS;
using kz::EN_TEKI_STATUS;
using St = EN_TEKI_STATUS;

class Teki : public test::EnemyWorld {};

// Plays one life of an enemy frame by frame and compares the status changes with a timetable. The
// kill at the end of the first recording splits it: entry times count from the start, death times
// from the kill.
TEST_F(Teki, GoesThroughItsStatusesOnTimeAndSwitchesOffAfterItsDeath) {
    kz::TekiScript& t = Fighting(Enemy());
    const eng::Node& node = t.GetNode();
    EXPECT_TRUE(node.ActiveSelf());
    EXPECT_EQ(node.LocalPosition().x, 20);  // its entry position
    // Each change with its time; kOff when the node switches off.
    constexpr auto kOff = static_cast<St>(-1);
    // Changes are seen only between frames, so two changes within one frame leave just the later
    // one, stamped with the time at that frame's end.
    std::vector<std::pair<St, double>> trail;
    double now = 0;
    auto record = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            const St before = t.Teki_Status;
            const bool on = node.ActiveSelf();
            Frames(1);
            now += kFrame;
            // Switching off wins over a status change in the same frame. Testing the earlier state
            // as well records it once, not on every frame the node stays off.
            if (on && !node.ActiveSelf()) trail.emplace_back(kOff, now);
            else if (t.Teki_Status != before) trail.emplace_back(t.Teki_Status, now);
        }
    };
    // 70 frames are about 1.17 s, enough to pass the last entry change at 0.9 s.
    record(70);
    ASSERT_EQ(t.Teki_Status, St::BATTLE);
    EXPECT_NEAR(node.LocalPosition().x, 6.5f, 1e-4);
    const double killedAt = now;
    t.AtariTama(1, 9, -1, nullptr, 0);
    EXPECT_EQ(t.Teki_Status, St::DIE);
    // The kill happens between frames, so the recorder would already find DIE as the earlier
    // status and miss it; the entry is added by hand.
    trail.emplace_back(St::DIE, killedAt);
    record(130);

    // START_MOVE passes in the same moment as BASE_MOVE: the first frame shows BASE_MOVE.
    const std::vector<std::pair<St, double>> expected = {
        {St::BASE_MOVE, 0.4}, {St::BATTLE, 0.9}, {St::DIE, killedAt},
        {St::DIE_MOVE, killedAt + 0.2}, {St::DESTROY, killedAt + 1.2}, {kOff, killedAt + 1.7}};
    // Must stop the test on a mismatch, because the loop below indexes the trail by the expected
    // size.
    ASSERT_EQ(trail.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(trail[i].first, expected[i].first);
        // Stamps fall on whole frames, so a change may be one frame early or late: 0.4 s is frame
        // 24, and 23 or 25 also pass.
        EXPECT_NEAR(trail[i].second, expected[i].second, 1.5 * kFrame);
    }
    EXPECT_FALSE(node.ActiveSelf());
    EXPECT_EQ(Traced("enemy id=0 type=0 status=1"), 1);
    EXPECT_EQ(Traced("enemy id=0 type=0 status=7"), 1);
    EXPECT_EQ(run->NowPoints(), 100u);
    // The corpse drifted down and to the left.
    const kz::MovingObject* drift = t.GetComponent<kz::MovingObject>();
    EXPECT_TRUE(drift->Enabled());
    EXPECT_EQ(drift->Direction.y, -0.7f);
    EXPECT_LT(node.LocalPosition().x, 6.5f);
    EXPECT_LT(node.LocalPosition().y, 1.0f);
}

// Six hits are tried and three count: the one on the glide, the one after the immunity and the
// killing one. Health runs 5, 4, 3, 0.
TEST_F(Teki, RefusesHitsInItsEntryFlightItsImmunityAndAfterItsDeath) {
    kz::TekiScript& t = Fighting(Enemy(), 5, 3);
    Frames(5);
    ASSERT_EQ(t.Teki_Status, St::INIT);  // still flying in
    EXPECT_FALSE(CollidersOn(t));
    t.AtariTama(1, 3, 0, &t.GetNode(), 0);
    EXPECT_EQ(t.Hp, 5);

    ASSERT_TRUE(Until(t, St::BASE_MOVE));
    EXPECT_TRUE(CollidersOn(t));
    t.AtariTama(1, 3, 0, &t.GetNode(), 0);  // a hit on the glide counts
    EXPECT_NEAR(t.Hp, 4, 1e-9);
    EXPECT_FALSE(CollidersOn(t));
    Frames(6);  // 0.1 s of the 0.15 s
    t.AtariTama(1, 3, 0, &t.GetNode(), 0);
    EXPECT_NEAR(t.Hp, 4, 1e-9);
    // With the 6 frames before, this makes 10 frames or about 0.167 s, just past the 0.15 s of
    // immunity.
    Frames(4);
    EXPECT_TRUE(CollidersOn(t));
    t.AtariTama(1, 3, 0, &t.GetNode(), 0);
    EXPECT_NEAR(t.Hp, 3, 1e-9);

    Frames(10);
    t.AtariTama(1, 5, 0, &t.GetNode(), 0);
    ASSERT_EQ(t.Teki_Status, St::DIE);
    Frames(10);
    t.AtariTama(1, 5, 0, &t.GetNode(), 0);
    // The last counted hit took 5 from a remaining 3, so health stops at zero instead of going to
    // −2.
    EXPECT_EQ(t.Hp, 0);
    EXPECT_EQ(Traced("hit id=0"), 3);
}

// A strike's damage counts after its wait, with its hit effect.
TEST_F(Teki, AStrikeCountsAfterItsWait) {
    kz::TekiScript& t = Fighting(Enemy(), 5, 3);
    ASSERT_TRUE(Until(t, St::BATTLE));
    // The wait of 0.05 s is three frames: after two nothing has changed, after four the damage is
    // in.
    t.AtariTama(1, 3, 1, &t.GetNode(), 0.05f);
    Frames(2);
    EXPECT_EQ(t.Hp, 5);
    Frames(2);
    EXPECT_NEAR(t.Hp, 4, 1e-9);
    EXPECT_EQ(Traced("hit id=0 m=1 e=3 hp_m=4 hp_e=3"), 1);
}

// Health is 1.2 × 10^40, beyond a float's range, and each strike is 3 × 10^39 times a factor: the
// first-strike factor once, then the follow-up factor. In the first case 4.5 + 3 + 3 = 10.5 falls
// short of 12, so a fourth strike is needed. In the last, 3 + 12 × 0.75 is exactly 12, so reaching
// zero already kills on strike 13.
TEST_F(Teki, DiesAfterTheRightNumberOfStrikes) {
    struct Case {
        double first, follow;
        bool mikiri;
        int strikes;
    };
    kz::Jumper& girl = Girl();
    for (const Case& c : {Case{1.5, 1, false, 4}, Case{1.5, 1, true, 3}, Case{1, 2, false, 3}, Case{1, 0.25, false, 13}}) {
        SCOPED_TRACE(c.strikes);
        run->PlayerData.FirstAtk = c.first;
        run->PlayerData.RenzokuAtk = c.follow;
        girl.AtkPowerUpCt = c.mikiri ? 100 : 0;
        kz::TekiScript& t = Fighting(Enemy(), 1.2, 40);
        ASSERT_TRUE(Until(t, St::BATTLE));
        int strikes = 0;
        // The cap of 20 lies above the largest expected count, 13, so an enemy that won't die
        // fails the test instead of hanging it.
        while (t.Teki_Status == St::BATTLE && strikes < 20) {
            t.AtariTama(3, 39, 0, &t.GetNode(), 0);
            ++strikes;
            Frames(10);  // past the immunity
        }
        EXPECT_EQ(strikes, c.strikes);
        EXPECT_EQ(t.Teki_Status, St::DIE);
    }
}

TEST_F(Teki, ACounterHitStrikesFiveTimesAndEndsItsAttacks) {
    kz::TekiScript& t = Fighting(Enemy(), 9, 3);
    ASSERT_TRUE(Until(t, St::BATTLE));
    // All five strikes land inside this call, 9 − 5 = 4, although an ordinary hit would make the
    // enemy immune to the next.
    t.CounterHit(1, 3);
    EXPECT_EQ(t.Teki_Status, St::COUNTER_HIT);
    EXPECT_NEAR(t.Hp, 4, 1e-9);
    // An attack is made due at once, so a flag still down after three frames shows that attacks
    // are blocked, not merely waiting.
    t.AtkFlg = false;
    t.AtkCt = 0;
    Frames(3);
    EXPECT_FALSE(t.AtkFlg);  // it never attacks again
}

TEST_F(Teki, AttacksWhenItsCountdownRunsOutAndWaitsForTheAttackEvent) {
    kz::TekiScript& t = Fighting(Enemy(R"("AtkKankaku": 0.5)"));
    ASSERT_TRUE(Until(t, St::BATTLE));
    // The first attack comes after 0.2 to 1 times the interval.
    EXPECT_GE(t.AtkCt, 0.1f - 1e-6f);
    EXPECT_LE(t.AtkCt, 0.5f + 1e-6f);
    // Longer than the longest possible first countdown of 0.5 s, so the attack is due whatever was
    // drawn.
    Seconds(0.55);
    EXPECT_TRUE(t.AtkFlg);
    Seconds(1);
    EXPECT_TRUE(t.AtkFlg);  // no attack animation, no event: no second attack
    // Called by hand in place of the animation event; it is what lowers the flag.
    t.AtkStart();
    EXPECT_FALSE(t.AtkFlg);
}

// Each type gets one time before its limit and one past it. A follower must settle at her middle,
// y 3, while the others keep swinging between 0.6 and 1.4 around their base at y 1.
TEST_F(Teki, AfterItsTimeLimitItFollowsHerHeight) {
    struct Case {
        kz::EN_TEKI_TYPE type;
        float battle;
        bool follows;
    };
    Girl({-7, 3 - kz::Jumper::kBodyMiddle, 0});  // her middle at y 3
    for (const Case& c : {Case{kz::EN_TEKI_TYPE::ZAKO, 30, false}, Case{kz::EN_TEKI_TYPE::ZAKO, 35, true},
                          Case{kz::EN_TEKI_TYPE::BOSS, 36, false}, Case{kz::EN_TEKI_TYPE::BOSS, 40, true}}) {
        SCOPED_TRACE(c.battle);
        // Log lines are counted per case, so the log has to start empty each round; otherwise the
        // line from the second case would spoil the third, which expects none.
        CaptureLog();
        kz::TekiScript& t =
            Fighting(Enemy(R"("TekiMovePatarn": 1, "TekiType": )" + std::to_string(static_cast<int>(c.type))));
        ASSERT_TRUE(Until(t, St::BATTLE));
        Seconds(0.3);  // the first leg goes up
        EXPECT_GT(t.GetNode().LocalPosition().y, 1.0f);
        EXPECT_LE(t.GetNode().LocalPosition().y, 1.4f + 1e-5f);
        t.ShutugenTime = c.battle;
        float highest = -10, lowest = 10;
        for (int i = 0; i < 150; ++i) {
            Frames(1);
            highest = std::max(highest, t.GetNode().LocalPosition().y);
            lowest = std::min(lowest, t.GetNode().LocalPosition().y);
        }
        if (c.follows) {
            EXPECT_NEAR(t.GetNode().LocalPosition().y, 3, 1e-4);
            EXPECT_GT(lowest, 1.0f);
        } else {
            EXPECT_LE(highest, 1.4f + 1e-5f);
            // Reaching the bottom of the swing shows that the enemy is still moving, not just
            // staying low.
            EXPECT_NEAR(lowest, 0.6f, 1e-4);
        }
        // A BOSS past its limit follows her too, but without the log line.
        EXPECT_EQ(Logged("Time Over"), c.follows && c.type != kz::EN_TEKI_TYPE::BOSS ? 1 : 0);
        world->Destroy(t.GetNode());
    }
}

TEST_F(Teki, WithoutAGirlAFollowerStaysAtItsBase) {
    kz::TekiScript& t = Fighting(Enemy(R"("TekiMovePatarn": 3, "MoveKyori": 2)"));
    ASSERT_TRUE(Until(t, St::BATTLE));
    Seconds(2);
    EXPECT_NEAR(t.GetNode().LocalPosition().x, 6.5f, 1e-4);
    EXPECT_NEAR(t.GetNode().LocalPosition().y, 1, 1e-4);
}

TEST_F(Teki, FreezesWhereItIsWhenTheRunIsOver) {
    kz::TekiScript& t = Fighting(Enemy(R"("TekiMovePatarn": 4, "MoveKyori": 2, "AtkKankaku": 0.2)"));
    ASSERT_TRUE(Until(t, St::BATTLE));
    Seconds(0.35);
    t.AtkFlg = false;
    // Less than one frame remains on the countdown, so only the freeze can keep the attack from
    // starting.
    t.AtkCt = 0.01f;
    Status(EN_GAME_STATUS::GAMEOVER);
    Frames(1);
    EXPECT_TRUE(t.DoMoveStopFlg);
    const eng::Vec3 at = t.GetNode().LocalPosition();
    Seconds(2);
    EXPECT_EQ(t.GetNode().LocalPosition().x, at.x);
    EXPECT_EQ(t.GetNode().LocalPosition().y, at.y);
    EXPECT_FALSE(t.AtkFlg);
    // The same hit kills a default enemy in battle in the first test; here the end of the run must
    // make it miss.
    t.AtariTama(1, 9, -1, nullptr, 0);
    EXPECT_EQ(t.Teki_Status, St::BATTLE);
}

// Each place in the wave takes 0.01 off a depth of 2, so number 3 stands at 1.97. The stored
// depth, the node and the base position must all agree.
TEST_F(Teki, LaterEnemiesOfAWaveAreDrawnInFront) {
    for (const auto& [no, z] : {std::pair{0, 2.0f}, std::pair{1, 1.99f}, std::pair{3, 1.97f}}) {
        kz::TekiScript& t = Fighting(Enemy(), 1, 3, no);
        EXPECT_FLOAT_EQ(t.Pos_z, z);
        EXPECT_FLOAT_EQ(t.GetNode().LocalPosition().z, z);
        EXPECT_FLOAT_EQ(t.Base_Pos.z, z);
    }
}

}  // namespace
