// The small flying enemy: where it shoots, how hits add up, the mikiri and the wave's end that
// always kill, its movement kinds, leaving the screen, touching her, and its death.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/time/Random.h"
#include "tests/enemies/StageTekiKit.h"
#include "world/NonActiveTimeScript.h"
#include "world/RunPools.h"

namespace {

using kz::EN_GAME_STATUS;
using kz::EN_STAGETEKI_ATK_RANGE;

class StageTeki : public test::StageTekiWorld {
protected:
    // Hit points are kept as a mantissa and a power of ten, so they are joined before comparing:
    // Hp 1 with HpKeisuu 2 is 100.
    double HpValue(const kz::StageTekiScript& t) const { return t.Hp * std::pow(10.0, t.HpKeisuu); }
};

// The marks are drawn anew for each life, so three lives are flown. Each starts at x 13, to the
// right of both marks, and has to cross them going left.
TEST_F(StageTeki, TwoShotsFireWhenItFirstPassesEachMark) {
    Kind k = MakeKind(0);
    k.AtkNum = 2;
    Area({k}, {Pattern{}});
    for (int n = 0; n < 3; ++n) {
        kz::StageTekiScript& t = Spawn(k, 13, 0);
        ASSERT_EQ(t.AtkXPos.size(), 2u);
        const float x0 = t.AtkXPos[0], x1 = t.AtkXPos[1];
        EXPECT_GE(x0, 5);
        EXPECT_LE(x0, 7);
        EXPECT_GE(x0 - x1, 2);
        EXPECT_LE(x0 - x1, 3.5f);
        // It looks at its x before it moves in a frame: a shot's frame sees the x the last frame left.
        float seen = X(&t), earlier = seen + 1;
        std::vector<std::pair<float, float>> shots;  // x seen the frame before a shot, and in the shot's frame
        // The cap of 600 frames, ten seconds, keeps an enemy that never leaves from hanging the
        // test; the check at the end then fails instead.
        for (int f = 0; f < 600 && t.GetNode().ActiveSelf(); ++f) {
            const int ct = t.AtkCt;
            Frames(1);
            // The pair is stored before seen is updated, so seen is still the x the enemy read
            // when it fired. With a mark at 6 and x going 6.04, 5.97, the shot falls in the next
            // frame and the pair is (6.04, 5.97).
            if (t.AtkCt != ct) shots.emplace_back(earlier, seen);
            earlier = seen;
            seen = X(&t);
        }
        ASSERT_EQ(shots.size(), 2u);
        // Together the two bounds pin the shot to the first frame in which x is below the mark:
        // one frame earlier it must not have been.
        EXPECT_GE(shots[0].first, x0);
        EXPECT_LT(shots[0].second, x0);
        EXPECT_GE(shots[1].first, x1);
        EXPECT_LT(shots[1].second, x1);
        EXPECT_FALSE(t.GetNode().ActiveSelf());  // and it flew off the left edge
    }
}

TEST_F(StageTeki, ShotMarksByCountAndRangeInOneStorage) {
    struct Case {
        int atk;
        EN_STAGETEKI_ATK_RANGE range;
        float lo0, hi0;        // the first mark
        float stepLo, stepHi;  // the gap to each next one
    };
    // FAST moves the single mark's range 1.5 to the right and LATE 1.5 to the left. Gaps run
    // leftwards: with three shots the first mark lies in 6 to 7, the second in 3 to 5.5 and the
    // third in 0 to 4.
    const Case cases[] = {
        {1, EN_STAGETEKI_ATK_RANGE::NOARMAL, 3.5f, 6.5f, 0, 0},
        {1, EN_STAGETEKI_ATK_RANGE::FAST, 5, 8, 0, 0},
        {1, EN_STAGETEKI_ATK_RANGE::LATE, 2, 5, 0, 0},
        {3, EN_STAGETEKI_ATK_RANGE::NOARMAL, 6, 7, 1.5f, 3},
        {4, EN_STAGETEKI_ATK_RANGE::NOARMAL, 6, 7, 1, 2},
    };
    Kind k = MakeKind(0, 1);
    Area({k}, {Pattern{}});
    kz::StageTekiScript& t = Spawn(k, 13, 0);
    const float* storage = t.AtkXPos.data();
    // Repeating the list covers the random draws and also makes the count drop from 4 back to 1
    // and grow again, which is where a vector without enough reserved room would move.
    for (int round = 0; round < 20; ++round)
        for (const Case& c : cases) {
            k.AtkNum = c.atk;
            k.AtkRange = c.range;
            // The same enemy is set up again instead of spawning a new one, as a pooled enemy is
            // reused. The new life must resize the marks and reset the shot counter.
            t.SetStageTekiData(k, {0, 0, 0});
            ASSERT_EQ(t.AtkXPos.size(), static_cast<size_t>(c.atk));
            EXPECT_EQ(t.AtkXPos.data(), storage) << "one storage for every life";
            EXPECT_EQ(t.AtkCt, 0);
            EXPECT_GE(t.AtkXPos[0], c.lo0);
            EXPECT_LE(t.AtkXPos[0], c.hi0);
            for (size_t i = 1; i < t.AtkXPos.size(); ++i) {
                EXPECT_GE(t.AtkXPos[i - 1] - t.AtkXPos[i], c.stepLo) << c.atk << " shots, mark " << i;
                EXPECT_LE(t.AtkXPos[i - 1] - t.AtkXPos[i], c.stepHi) << c.atk << " shots, mark " << i;
            }
        }
}

TEST_F(StageTeki, AHitWithinASecondOfTheLastIsAFollowUp) {
    struct Case {
        const char* name;
        double gap;        // seconds between the two hits
        bool powerUp;      // her mikiri power-up is on
        double afterBoth;  // hit points left of 1000
    };
    // FirstAtk 2 and RenzokuAtk 3, two hits of 10.
    const Case cases[] = {
        {"half a second: x RenzokuAtk", 0.5, false, 1000 - 20 - 30},
        {"1.5 s: unchanged", 1.5, false, 1000 - 20 - 10},
        {"within the 0.2 s immunity: refused", 0.1, false, 1000 - 20},
        {"power-up: both x 1.5", 0.5, true, 1000 - 30 - 45},
    };
    // One enemy is needed per case, since those of earlier cases survive and keep flying.
    Kind k = MakeKind(0, static_cast<int>(std::size(cases)));
    Area({k}, {Pattern{}});
    run->PlayerData.FirstAtk = 2;
    run->PlayerData.RenzokuAtk = 3;
    for (const Case& c : cases) {
        // Set in both directions, so that a power-up cannot leak into a later case.
        girl->AtkPowerUpCt = c.powerUp ? 10.0f : 0.0f;
        kz::StageTekiScript& t = Spawn(k, 12, 0, {0, 0, 0}, 1000);
        t.AtariTama(10, 0, 0, nullptr, 0);
        // Seconds become frames at 60 a second: 0.5 is 30 frames and 0.1 is 6.
        Frames(static_cast<int>(std::lround(c.gap * 60)));
        t.AtariTama(10, 0, 0, nullptr, 0);
        Frames(2);
        EXPECT_NEAR(HpValue(t), c.afterBoth, 1e-3) << c.name;
        EXPECT_EQ(t.Teki_Status, S::BATTLE) << c.name;
    }
}

TEST_F(StageTeki, AMikiriKillsWhateverItsHitPointsAndThenCannotHurtHer) {
    Kind k = MakeKind(0);
    Area({k}, {Pattern{}});
    const uint64_t points = run->NowPoints();
    // These hit points are far beyond any normal damage, and the last argument, 77, is the score
    // checked at the end.
    kz::StageTekiScript& t = Spawn(k, 5, 0, {0, 0, 0}, 9.9e300, 77);
    t.AtariTama(1, 0, 0, nullptr, 0);  // a strike just landed: the counter still lands
    t.CounterHit(1, 0);
    EXPECT_EQ(t.Teki_Status, S::COUNTER_HIT);
    // The touch comes before any frame has run, while the enemy is still in COUNTER_HIT. That is
    // the moment when a dying enemy could still cost her a heart.
    t.OnTriggerEnter({girl->AtariObj.Get(), nullptr});
    Frames(2);
    EXPECT_EQ(run->CurrentHp(), 3) << "touching it after the mikiri costs nothing";
    EXPECT_EQ(t.Teki_Status, S::DIE);
    // The counter was called with 1, so an exact zero shows that the hit points are cleared and
    // not reduced by the damage.
    EXPECT_EQ(t.Hp, 0);
    EXPECT_EQ(run->NowPoints(), points + 77);
}

TEST_F(StageTeki, TouchingHerOrABulletRemoverRemovesItWithoutPoints) {
    struct Case {
        const char* name;
        const char* tag;  // of what it touches
        bool invincible;
        int heartsAfter;
    };
    // In all three cases the enemy goes; only the heart differs. Being invincible saves her the
    // heart but does not save the enemy.
    const Case cases[] = {
        {"her, a heart lost", "Player", false, 2},
        {"her while invincible", "Player", true, 3},
        {"a bullet remover", "TamaDestroyTag", false, 3},
    };
    Kind k = MakeKind(0);
    Area({k}, {Pattern{}});
    eng::Node& remover = world->CreateNode("Remover");
    remover.SetTag("TamaDestroyTag");
    for (const Case& c : cases) {
        // Hearts are refilled for each case, as the first one takes one away.
        run->SetHp(3);
        girl->SetMutekiFlg(c.invincible);
        const uint64_t points = run->NowPoints();
        kz::StageTekiScript& t = Spawn(k, 5, 0);
        eng::Node* other = std::string(c.tag) == "Player" ? girl->AtariObj.Get() : &remover;
        t.OnTriggerEnter({other, nullptr});
        Frames(1);
        EXPECT_EQ(run->CurrentHp(), c.heartsAfter) << c.name;
        EXPECT_FALSE(t.GetNode().ActiveSelf()) << c.name;
        // The status goes straight to DESTROY without passing through DIE, the path on which
        // points are paid.
        EXPECT_EQ(t.Teki_Status, S::DESTROY) << c.name;
        EXPECT_EQ(run->NowPoints(), points) << c.name;
        girl->SetMutekiFlg(false);
    }
}

TEST_F(StageTeki, TheWavesEndKillsEveryStageEnemyWithItsPoints) {
    Kind k = MakeKind(0);
    kz::WaveObjScript& w = Area({k}, {Pattern{}});
    Pattern column;
    column.StageTekiShutugenP = P::VER_4;
    w.CreateStagePos(column, k, -100, 0);
    // The list is taken while the four are still in flight, because Flying no longer returns them
    // once they are gone and their status could not be checked.
    const auto flying = Flying(EnemyPool());
    ASSERT_EQ(flying.size(), 4u);
    const uint64_t points = run->NowPoints();
    Status(EN_GAME_STATUS::RUN_END);
    Frames(3);
    for (auto* t : flying) EXPECT_EQ(t->Teki_Status, S::DIE);
    // 1000 x 0.004 for the smallest class, halved in the area's first wave.
    EXPECT_EQ(run->NowPoints(), points + 4 * 2);
    // With the three frames above this makes 113, about 1.9 s, which is longer than the 1.75 s
    // after which a dead enemy is switched off.
    Frames(110);
    EXPECT_TRUE(Flying(EnemyPool()).empty());
}

TEST_F(StageTeki, MoveYSinksFromAboveClimbsFromBelowAndANegativeExtraSlowsIt) {
    struct Case {
        float y;
        float moveX;
        float sign;   // of its vertical speed
        float kHi;    // its speed is drawn in [0.2, kHi]
        float m;      // and divided by this
        float scroll;
    };
    // The scroll is 4 plus the extra, so −2 gives 2 and 1 gives 5. Only the negative extra also
    // divides the vertical speed, by 2 here; the positive one leaves it alone. A start at exactly
    // 0 counts as below and climbs.
    const Case cases[] = {
        {1.0f, 0, -1, 1.5f, 1, 4}, {0.0f, 0, 1, 1.0f, 1, 4}, {-1.5f, 0, 1, 1.0f, 1, 4},
        {1.0f, -2, -1, 1.5f, 2, 2}, {-1.5f, -2, 1, 1.0f, 2, 2}, {2.0f, 1, -1, 1.5f, 1, 5},
    };
    Kind k = MakeKind(0, static_cast<int>(std::size(cases)));
    k.MoveKind = Move::MOVE_Y;
    Area({k}, {Pattern{}});
    for (const Case& c : cases) {
        k.MoveXNum = c.moveX;
        // Seeding the world and a separate generator alike makes the draw predictable. This holds
        // only while the vertical speed is the first number drawn during the spawn; an earlier
        // draw there would shift the sequence and fail the test.
        world->GetRandom().Seed(99);
        kz::StageTekiScript& t = Spawn(k, 12, c.y);
        const float expected = c.sign * eng::Random(99).Range(0.2f, c.kHi) / c.m;
        EXPECT_FLOAT_EQ(t.MoveVec.y, expected) << "y " << c.y << " extra " << c.moveX;
        EXPECT_FLOAT_EQ(t.GetComponent<kz::MovingObject>()->Speed, c.scroll);
        const float y0 = Y(&t), x0 = X(&t);
        // Thirty frames are half a second, so at scroll 4 the enemy should have moved 2 to the
        // left.
        Frames(30);
        EXPECT_NEAR(Y(&t) - y0, expected * 0.5f, 0.02f);
        EXPECT_NEAR(X(&t) - x0, -c.scroll * 0.5f, 0.02f);
    }
}

TEST_F(StageTeki, ARandomSpeedFactorScalesTheExtraScroll) {
    Kind k = MakeKind(0, 30);
    k.RandomSpeed = 0.5f;
    k.MoveXNum = -2;
    Area({k}, {Pattern{}});
    // A RandomSpeed of 0.5 gives a factor between 0.5 and 1.5 on the extra, so the scroll 4 − 2 ×
    // factor stays between 1 and 3. Thirty enemies sample that range.
    for (int i = 0; i < 30; ++i) {
        const float speed = Spawn(k, 12, 0).GetComponent<kz::MovingObject>()->Speed;
        EXPECT_GE(speed, 4 - 2 * 1.5f);
        EXPECT_LE(speed, 4 - 2 * 0.5f);
    }
}

TEST_F(StageTeki, MovePlayerVecKeepsItsFirstLineWhereverSheGoes) {
    Kind k = MakeKind(0);
    k.MoveKind = Move::MOVE_PLAYER_VEC;
    k.MovePara = 6;
    Area({k}, {Pattern{}});
    const uint64_t points = run->NowPoints();
    // Read before the spawn, as the line is fixed at that moment from where she stands.
    const eng::Vec3 her = girl->FightPosition();  // it aims at her middle
    kz::StageTekiScript& t = Spawn(k, 12, 3);
    const eng::Vec3 start = t.GetNode().Position();
    const eng::Vec3 to{her.x - start.x, her.y - start.y, 0};
    const eng::Vec3 d = to * (1 / to.Length());
    EXPECT_NEAR(t.MoveVec.x, d.x * 6, 1e-4);
    EXPECT_NEAR(t.MoveVec.y, d.y * 6, 1e-4);
    // The scrolling component has to be off, or its movement would be added to MoveVec and bend
    // the path.
    EXPECT_FALSE(t.GetComponent<kz::MovingObject>()->Enabled()) << "it does not scroll";
    // Turned so that its left points along the line.
    const float deg = t.GetNode().ZDegrees() * 3.14159265f / 180;
    // Turning the left direction (−1, 0) by an angle gives (−cos, −sin), which must equal the unit
    // vector towards her.
    EXPECT_NEAR(-std::cos(deg), d.x, 1e-4);
    EXPECT_NEAR(-std::sin(deg), d.y, 1e-4);

    girl->GetNode().SetPosition({her.x, her.y + 5, 0});  // she jumps away: it flies on
    for (int f = 0; f < 60; ++f) {
        Frames(1);
        const eng::Vec3 p = t.GetNode().Position();
        // The cross product of the way flown with a unit vector is the sideways distance from the
        // line. It stays 0 however far the enemy has flown, and a new aim at her raised position
        // would make it grow.
        const float off = (p.x - start.x) * d.y - (p.y - start.y) * d.x;  // distance from the first line
        ASSERT_NEAR(off, 0, 1e-3) << "frame " << f;
    }
    for (int f = 0; f < 400 && t.GetNode().ActiveSelf(); ++f) Frames(1);
    EXPECT_FALSE(t.GetNode().ActiveSelf()) << "gone past the left edge";
    // It left the screen without dying, so the status is still BATTLE and no points were added.
    EXPECT_EQ(t.Teki_Status, S::BATTLE);
    EXPECT_EQ(run->NowPoints(), points);
}

TEST_F(StageTeki, PastTheLeftEdgeItGoesWithoutPoints) {
    Kind k = MakeKind(0);
    Area({k}, {Pattern{}});
    const uint64_t points = run->NowPoints();
    // The start is just inside the edge: the enemy must survive the first frame and be gone within
    // the next two, which leaves little room for the edge to shift.
    kz::StageTekiScript& t = Spawn(k, -11.95f, 0);
    Frames(1);
    EXPECT_TRUE(t.GetNode().ActiveSelf());
    Frames(2);
    EXPECT_FALSE(t.GetNode().ActiveSelf());
    EXPECT_EQ(run->NowPoints(), points);
}

TEST_F(StageTeki, ItsDeathBurstsSinksAndEndsWithOrWithoutAnEffect) {
    Kind k = MakeKind(0, 2);
    Area({k}, {Pattern{}});
    // The second round repeats the death with no effect to be had. The timings are the same in
    // both, so the death must not wait for the effect.
    for (bool effectsLeft : {true, false}) {
        std::vector<eng::Node*> taken;
        if (!effectsLeft)  // every death effect busy (and kept so: they would end at once without play)
            while (eng::Node* fx = Pools().Pool(kz::EN_POOL_OBJ::TEKI_DIE)->GetInstance()) {
                fx->GetComponent<kz::NonActiveTimeScript>()->SetEnabled(false);
                taken.push_back(fx);
            }
        // Cleared per round, so that the count below covers this death alone.
        LogLines().clear();
        kz::StageTekiScript& t = Spawn(k, 6, 0);
        t.AtariTama(1000, 0, -1, nullptr, 0);
        Frames(3);
        EXPECT_EQ(t.Teki_Status, S::DIE);
        size_t children = 0;
        // The effect is attached to the enemy as a child, so active children are counted and the
        // permanent AtkPos is left out.
        for (eng::Node* c : t.GetNode().Children()) children += c->ActiveSelf() && c->Name() != "AtkPos";
        EXPECT_EQ(children, effectsLeft ? 1u : 0u);
        EXPECT_EQ(LogCount("TekiDie演出のプール切れ"), effectsLeft ? 0 : 1);
        // Added to the three frames above this makes 15, and the later waits build on it: 75
        // frames for 1.25 s and 105 for 1.75 s. Changing one wait moves every check after it.
        Frames(12);  // 0.25 s
        EXPECT_EQ(t.Teki_Status, S::DIE_MOVE);
        EXPECT_EQ(t.GetComponent<kz::MovingObject>()->Direction, (eng::Vec3{-1, -0.7f, 0}));
        Frames(60);  // 1.25 s
        EXPECT_EQ(t.Teki_Status, S::DESTROY);
        // Status and visibility end at different times: DESTROY is reached while the node is still
        // active, and the node goes off only later.
        EXPECT_TRUE(t.GetNode().ActiveSelf());
        Frames(30);  // 1.75 s
        EXPECT_FALSE(t.GetNode().ActiveSelf());
        for (eng::Node* fx : taken) {
            // The timer goes back on before the effect is parked, otherwise the copy would return
            // to the pool with its timer still disabled.
            fx->GetComponent<kz::NonActiveTimeScript>()->SetEnabled(true);
            fx->SetActive(false);
        }
    }
}

TEST_F(StageTeki, AHitOnAParkedEnemyIsRefusedWithItsLine) {
    Kind k = MakeKind(0);
    Area({k}, {Pattern{}});
    kz::StageTekiScript& t = Spawn(k, 6, 0);
    // Only the node is switched off, so the refusal has to come from the inactive check and not
    // from a dead status.
    t.GetNode().SetActive(false);
    t.AtariTama(10, 0, 0, nullptr, 0);
    EXPECT_EQ(LogCount("ステージの敵が非アクティブなのに、こルーチン読んだよ"), 1);
    EXPECT_EQ(t.Hp, 1);  // 100 normalised, untouched
    EXPECT_EQ(t.HpKeisuu, 2);
}

}  // namespace
