// The enemy bullet: parking, holding and launching, the zigzag, the ends of its flight.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/enemies/EnemyWorld.h"

namespace {

using kz::EN_GAME_STATUS;
using kz::EN_TAMADOUSA;

class Tama : public test::EnemyWorld {};

// Directions for SetTamaData. The zero one serves bullets that hold or stay put; a LINE or PLAYER
// bullet gets its real direction when it leaves.
const eng::Vec3 kNone{0, 0, 0};
const eng::Vec3 kLeft{-1, 0, 0};

// The first frame decides: a bullet without data by then is parked and switched off, while one
// given its data before it stays active.
TEST_F(Tama, ACopyMadeInAdvanceParksAndOneFiredInItsFirstFrameFlies) {
    kz::TekiTamaScript& prepared = Bullet({20, 0, 0});
    kz::TekiTamaScript& fired = Bullet();
    fired.SetTamaData(nullptr, kLeft, 2, true, false, EN_TAMADOUSA::NON, 0, false);
    Frames(1);
    EXPECT_FALSE(prepared.GetNode().ActiveSelf());
    EXPECT_EQ(prepared.GetNode().Position().x, 20);
    EXPECT_EQ(prepared.GetNode().Position().z, -12);  // its parking place
    ASSERT_TRUE(fired.GetNode().ActiveSelf());
    // Measured after the first frame, so the check covers exactly half a second: speed 2 for 0.5 s
    // is 1 unit to the left.
    const float x = fired.GetNode().Position().x;
    Seconds(0.5);
    EXPECT_NEAR(fired.GetNode().Position().x, x - 1, 0.05);
    EXPECT_EQ(fired.GetNode().Parent(), kz::PoolScript::GetTransform());
}

// The bullet waits at y 1 for up to 3 s. Her middle 0.3 above or 0.4 below releases it at once,
// but 0.5 above does not.
TEST_F(Tama, ALineBulletLeavesEarlyWhenSheIsLevelWithIt) {
    struct Case {
        float girlY;
        double leavesAfter;
    };
    kz::Jumper& girl = Girl();
    for (const Case& c : {Case{1.3f, 0}, Case{0.6f, 0}, Case{1.5f, 3}, Case{3, 3}}) {
        SCOPED_TRACE(c.girlY);
        girl.GetNode().SetPosition({-7, c.girlY - kz::Jumper::kBodyMiddle, 0});  // her middle at girlY
        kz::TekiTamaScript& b = Bullet({4, 1, -12});
        b.SetTamaData(nullptr, kNone, 3, true, false, EN_TAMADOUSA::LINE, 3, false);
        double held = 0;
        // The limit of 4 s lies beyond the full hold of 3 s, so a bullet that never leaves ends
        // the loop and fails the check below.
        while (b.TamaDousa != EN_TAMADOUSA::NON && held < 4) {
            Frames(1);
            held += kFrame;
        }
        // At least one frame always passes before the release is seen, so an immediate release
        // measures one frame, not zero.
        EXPECT_NEAR(held, c.leavesAfter, 1.5 * kFrame);
        EXPECT_EQ(b.Speed_vec.x, -1);
        EXPECT_EQ(b.Speed_vec.y, 0);
        b.GetNode().SetActive(false);
    }
}

TEST_F(Tama, APlayerBulletWaitsItsTimeThenFliesAtWhereSheIs) {
    // Her middle (where bullets aim) at y 3, then at y -2.
    kz::Jumper& girl = Girl({-7, 3 - kz::Jumper::kBodyMiddle, 0});
    kz::TekiTamaScript& b = Bullet({5, 1, -12});
    b.SetTamaData(nullptr, kNone, 3, true, false, EN_TAMADOUSA::PLAYER, 0.5f, false);
    Seconds(0.4);
    ASSERT_EQ(b.TamaDousa, EN_TAMADOUSA::PLAYER);  // level with her or not, it waits
    EXPECT_NEAR(b.GetNode().Position().x, 5, 1e-5);
    // She moves during the hold, so an aim taken when the bullet was fired would point up and
    // fail; the direction has to be taken at launch.
    girl.GetNode().SetPosition({-7, -2 - kz::Jumper::kBodyMiddle, 0});
    Seconds(0.1);
    Frames(1);
    ASSERT_EQ(b.TamaDousa, EN_TAMADOUSA::NON);
    // From (5, 1) to her middle at (−7, −2) is −12 across and −3 down, a length of about 12.37,
    // which gives a unit direction of about (−0.97, −0.24).
    const float len = std::sqrt(12.0f * 12 + 3 * 3);
    EXPECT_NEAR(b.Speed_vec.x, -12 / len, 1e-4);
    EXPECT_NEAR(b.Speed_vec.y, -3 / len, 1e-4);
    // Its front (left side) points a little ahead of her and, as she is low, below her.
    const float expected = std::atan2(-4.0f - 1, -4.0f - 5) * 57.29578f + 180;
    // The remainder folds the difference into ±180°, so angles a full turn apart count as equal.
    EXPECT_NEAR(std::remainder(b.GetNode().ZDegrees() - expected, 360.0f), 0, 0.01);
}

// Twenty bullets are fired one after another, both to time their turns and to see how often they
// start upwards.
TEST_F(Tama, AZigzagTurnsAfterAThirdOfASecondThenEveryFifth) {
    int startsUp = 0;
    for (int k = 0; k < 20; ++k) {
        kz::TekiTamaScript& b = Bullet();
        b.SetTamaData(nullptr, {-1.5f, 0, 0}, 2, true, true, EN_TAMADOUSA::NON, 0, false);
        startsUp += b.UpFlg;
        EXPECT_EQ(b.Speed_vec.y, 3);
        EXPECT_EQ(b.Speed_DownVec.y, -3);
        std::vector<double> turns;
        bool up = b.UpFlg;
        for (int i = 1; i <= 60; ++i) {
            Frames(1);
            if (b.UpFlg != up) turns.push_back(i * kFrame);
            up = b.UpFlg;
        }
        // In 60 frames turns are due at 0.3, 0.5, 0.7 and 0.9 s, hence at least four; the first
        // entry is read without another check.
        ASSERT_GE(turns.size(), 4u);
        EXPECT_NEAR(turns[0], 0.3, 1.5 * kFrame);
        for (size_t i = 1; i < turns.size(); ++i) EXPECT_NEAR(turns[i] - turns[i - 1], 0.2, 1.5 * kFrame);
        b.GetNode().SetActive(false);
    }
    // Up or down with equal chance.
    EXPECT_GT(startsUp, 3);
    // With 20 fair draws, 4 to 16 upward starts pass; chance alone would fall outside about once
    // in 400 runs.
    EXPECT_LT(startsUp, 17);
}

TEST_F(Tama, EveryBulletGoesAtAStageChangeAndAtTheEndOfTheRun) {
    for (const EN_GAME_STATUS st : {EN_GAME_STATUS::STAGE_CHANGE_INIT, EN_GAME_STATUS::STAGE_CHANGE, EN_GAME_STATUS::GAMEOVER}) {
        SCOPED_TRACE(static_cast<int>(st));
        // The round before left a stage change in force, which would remove the new bullets before
        // the check that they are active.
        Status(EN_GAME_STATUS::RUN);
        kz::TekiTamaScript& flying = Bullet();
        flying.SetTamaData(nullptr, kLeft, 1, true, false, EN_TAMADOUSA::NON, 0, false);
        kz::TekiTamaScript& holding = Bullet();
        // Its hold of 5 s far outlasts the round, so it is still waiting when the status changes.
        holding.SetTamaData(nullptr, kNone, 1, true, false, EN_TAMADOUSA::WAIT, 5, false);
        Frames(2);
        ASSERT_TRUE(flying.GetNode().ActiveSelf());
        Status(st);
        Frames(1);
        EXPECT_FALSE(flying.GetNode().ActiveSelf());
        EXPECT_FALSE(holding.GetNode().ActiveSelf());
        if (st == EN_GAME_STATUS::GAMEOVER) break;
    }
}

// Both bullets name the enemy as their owner; what separates them is that one is still holding as
// its child and the other has already been launched.
TEST_F(Tama, ItsEnemysDeathTakesTheBulletsItHoldsButNotThoseInFlight) {
    kz::TekiScript& t = Fighting(Enemy());
    ASSERT_TRUE(Until(t, kz::EN_TEKI_STATUS::BATTLE));
    kz::TekiTamaScript& held = Bullet();
    held.SetTamaData(&t.GetNode(), kNone, 3, true, false, EN_TAMADOUSA::LINE, 5, false);
    held.GetNode().SetParent(&t.GetNode());
    kz::TekiTamaScript& flying = Bullet();
    flying.SetTamaData(&t.GetNode(), kLeft, 1, true, false, EN_TAMADOUSA::NON, 0, false);
    Frames(3);
    ASSERT_TRUE(held.GetNode().ActiveSelf());
    t.AtariTama(1, 9, -1, nullptr, 0);
    Frames(1);
    EXPECT_FALSE(held.GetNode().ActiveSelf());
    // The hold is cancelled too, so the bullet does not go back to its pool still waiting to
    // launch.
    EXPECT_EQ(held.TamaDousa, EN_TAMADOUSA::NON);
    EXPECT_TRUE(flying.GetNode().ActiveSelf());
}

TEST_F(Tama, OffTheScreenOnTheLeftItGoesBackToItsPool) {
    // At speed 3 it moves 0.05 a frame, so three frames take it from −11.9 to about −12.05, just
    // over the edge.
    kz::TekiTamaScript& b = Bullet({-11.9f, 0, -12});
    b.SetTamaData(nullptr, kLeft, 3, true, false, EN_TAMADOUSA::NON, 0, false);
    Frames(3);
    EXPECT_FALSE(b.GetNode().ActiveSelf());
    // x 20 is the parking place, as for the copy made in advance in the first test.
    EXPECT_EQ(b.GetNode().Position().x, 20);
}

// The trigger is called directly with four kinds of node: her hit node with and without
// invincibility, a node tagged to remove bullets, and a plain one that the bullet ignores.
TEST_F(Tama, TouchingHerCostsAHeartUnlessSheIsInvincibleAndEndsTheBulletEitherWay) {
    run->PlayerData.HpNum = 5;
    run->SetHp(5);
    kz::Jumper& girl = Girl();
    eng::Node* atari = girl.GetNode().Find("Atari");
    eng::Node& remover = world->CreateNode("Remover");
    remover.SetTag("TamaDestroyTag");
    eng::Node& other = world->CreateNode("Other");
    struct Case {
        eng::Node* with;
        bool invincible, ends;
        int heartsLost;
    };
    for (const Case& c : {Case{atari, false, true, 1}, Case{atari, true, true, 0}, Case{&remover, false, true, 0},
                          Case{&other, false, false, 0}}) {
        SCOPED_TRACE(c.with->Name() + (c.invincible ? " invincible" : ""));
        girl.SetMutekiFlg(c.invincible);
        girl.MutekiTime = c.invincible ? 10 : 0;
        // Read anew for each case, since the heart lost in the first is not given back.
        const int hearts = run->CurrentHp();
        kz::TekiTamaScript& b = Bullet();
        // With no direction and no speed the bullet stays where it is, so only the trigger call
        // can end it.
        b.SetTamaData(nullptr, kNone, 0, true, false, EN_TAMADOUSA::NON, 0, false);
        Frames(1);
        b.OnTriggerEnter({.other = c.with});
        EXPECT_EQ(b.GetNode().ActiveSelf(), !c.ends);
        Frames(2);
        EXPECT_EQ(hearts - run->CurrentHp(), c.heartsLost);
        b.GetNode().SetActive(false);
    }
    // Caught by a mikiri it does no harm.
    girl.SetMutekiFlg(false);
    kz::TekiTamaScript& b = Bullet();
    b.SetTamaData(nullptr, kNone, 0, true, false, EN_TAMADOUSA::NON, 0, false);
    // Invincibility was lifted just before, so unchanged hearts can only come from this call.
    b.CounterDestroy();
    const int hearts = run->CurrentHp();
    b.OnTriggerEnter({.other = atari});
    Frames(2);
    EXPECT_EQ(run->CurrentHp(), hearts);
}

}  // namespace
