/*
 * Checks the ways in which pooled and placed objects leave play: leaving the recycle area, passing
 * the left edge, losing an active parent, running out of particles, timing out or being picked up.
 * Most tests put an object in place, step the world in frames of 0.05 s, and then look at
 * ActiveSelf, since a switched-off copy is what the pool treats as free. Coins and effects may
 * also be moved back under the pools' root, which happens a frame later and depends on the run
 * manager and the run status. The last groups cover the timers and the speed bonus, which work
 * without a pool.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "tests/world/ScrollTestWorld.h"
#include "world/LeftMoveNonActiveScript.h"
#include "world/NonActiveThisTimed.h"
#include "world/NonActiveTimeScript.h"
#include "world/OutOfBoundsRecycle.h"
#include "world/PoolScript.h"
#include "world/PoolableObject.h"
#include "world/SelfDestruct.h"
#include "world/SpeedBonus.h"

namespace {

using kz::EN_GAME_STATUS;
using scroll_test::RunWorld;

// Adds one coin pool and one effect pool to the run screen, each empty at first and limited to 10
// copies, and a segment node to serve as parent.
class Recycling : public RunWorld {
protected:
    void SetUp() override {
        // Has to come first: it opens the world that Make, CreateNode and the pools below use.
        RunWorld::SetUp();
        coinTpl = Make("Coin", R"({ "name": "Coin", "components": [ { "type": "LeftMoveNonActiveScript" } ] })");
        // Emission ends at 0.1 s; its particles live until 0.38 s.
        effectTpl = Make("Hit", R"({ "name": "Hit", "components": [
            { "type": "ParticleSystem", "duration": 0.1, "burst": 4, "rate": 0, "lifetime": [0.38, 0.38] },
            { "type": "NonActiveTimeScript", "ParticleSys": ["", "Sparks"] } ],
          "children": [ { "name": "Sparks", "components": [ { "type": "ParticleSystem", "loop": true } ] } ] })");
        segment = &world->CreateNode("Segment");
        coinPool = &kz::PoolScript::GetObjectPool(*world, coinTpl, 10, 0, 0);
        effectPool = &kz::PoolScript::GetObjectPool(*world, effectTpl, 10, 0, 0);
    }
    eng::Node& Coin(eng::Node* parent, float x = 0) {
        eng::Node* c = coinPool->GetInstance(parent);
        // EXPECT and not ASSERT, because an ASSERT returns without a value and so can't stand in a
        // function that returns one.
        EXPECT_NE(c, nullptr);
        // Set after the copy has its parent, since a reused copy may still carry the position of
        // its last use.
        c->SetPosition({x, 0, 15});
        return *c;
    }
    eng::Node& Effect(eng::Node* parent) {
        eng::Node* e = effectPool->GetInstance(parent);
        EXPECT_NE(e, nullptr);
        return *e;
    }

    // The node and both pools belong to the world; these are plain pointers to them.
    eng::Node* segment = nullptr;
    eng::TemplateRef coinTpl;
    eng::TemplateRef effectTpl;
    kz::PoolScript* coinPool = nullptr;
    kz::PoolScript* effectPool = nullptr;
};

// The position is the centre of the piece, so the limits lie half its size beyond the edges of the
// area.
struct BoundsCase {
    eng::Vec3 position;
    bool recycled;
};

class OutOfBounds : public Recycling, public ::testing::WithParamInterface<BoundsCase> {};

// The recycle area is 40 x 24 around the origin, grown by 5 on each side; the piece is 2 x 2.
TEST_P(OutOfBounds, SwitchedOffOnceWhollyOutsideTheGrownArea) {
    eng::Node& n = world->CreateNode("piece");
    // Kept off while it is put together, so that the components start with the position and
    // collider size already set.
    n.SetActive(false);
    n.SetPosition(GetParam().position);
    n.AddComponent<eng::BoxCollider>().size = {2, 2};
    n.AddComponent<kz::PoolableObject>();
    n.AddComponent<kz::OutOfBoundsRecycle>();
    n.SetActive(true);
    Status(EN_GAME_STATUS::GAMEOVER);  // it checks in every status
    Frames(1);
    EXPECT_EQ(n.ActiveSelf(), !GetParam().recycled);
}

// Sideways the grown area ends at 20 + 5 = 25 and the piece reaches 1 from its centre, so it is
// wholly outside beyond 26: at -25.9 its right side is at -24.9, still inside, and at -26.1 it is
// at -25.1. Downwards the limit is 12 + 5 + 1 = 18, tried at 17.9 and 18.1.
INSTANTIATE_TEST_SUITE_P(Positions, OutOfBounds,
                         ::testing::Values(BoundsCase{{0, 0, 8}, false}, BoundsCase{{-25.9f, 0, 8}, false},
                                           BoundsCase{{-26.1f, 0, 8}, true}, BoundsCase{{26.1f, 0, 8}, true},
                                           BoundsCase{{0, -17.9f, 8}, false}, BoundsCase{{0, -18.1f, 8}, true}));

TEST_F(Recycling, MovingSegmentIsRecycledAndItsPoolHandsItOutAgain) {
    const eng::TemplateRef seg = Make("Seg", R"({ "name": "Seg", "components": [
        { "type": "PoolableObject" }, { "type": "MovingObject", "Speed": 10 },
        { "type": "OutOfBoundsRecycle", "DestroyDistanceBehindBounds": 1 } ],
      "children": [ { "name": "Floor", "components": [ { "type": "BoxCollider", "size": [4, 1] } ] } ] })");
    // The pool may hold two copies, so getting s back at the end shows reuse and not just a full
    // pool.
    kz::PoolScript& pool = kz::PoolScript::GetObjectPool(*world, seg, 2, 0, 0);
    eng::Node* s = pool.GetInstance(nullptr);
    ASSERT_NE(s, nullptr);
    s->SetPosition({-20, -3, 8});
    Frames(2);  // -22: its right end at -20 still touches the grown area's edge at -21
    EXPECT_TRUE(s->ActiveSelf());
    // Two frames at once pass over -23, where the right end would lie exactly on the edge at -21.
    Frames(2);  // -24: right end at -22
    EXPECT_FALSE(s->ActiveSelf());
    EXPECT_EQ(pool.GetInstance(nullptr), s);
}

struct CoinCase {
    EN_GAME_STATUS status;
    bool byParent;  // its segment is switched off (else it passes the left edge)
    bool switchedOff;
};

class CoinReturn : public Recycling, public ::testing::WithParamInterface<CoinCase> {};

TEST_P(CoinReturn, SwitchesItselfOffUnlessTheRunIsOver) {
    const CoinCase& c = GetParam();
    // The left edge lies between -11.5 and -12.5: the coin starts just inside it, and the step of
    // -1 below takes it across.
    eng::Node& coin = Coin(segment, c.byParent ? 0 : -11.5f);
    Frames(1);
    EXPECT_TRUE(coin.ActiveSelf());
    // Set before the trigger, because the coin's reaction depends on the status at that moment.
    Status(c.status);
    if (c.byParent) segment->SetActive(false);
    else coin.Translate({-1, 0, 0});
    Frames(1);
    // ActiveSelf is the coin's own switch. ActiveInHierarchy would be false under a switched-off
    // segment in any case and would prove nothing.
    EXPECT_EQ(coin.ActiveSelf(), !c.switchedOff);
    Frames(1);  // handed back: under the pools' root one frame later
    EXPECT_EQ(coin.Parent(), c.switchedOff ? kz::PoolScript::GetTransform() : segment);
    EXPECT_EQ(coin.ActiveSelf(), !c.switchedOff);
}

// A stage change and a pause still count as a run in progress, so the coin goes back. After
// GAMEOVER or GAME_END it stays on and keeps its parent, whichever trigger comes.
INSTANTIATE_TEST_SUITE_P(Cases, CoinReturn,
                         ::testing::Values(CoinCase{EN_GAME_STATUS::RUN, false, true},
                                           CoinCase{EN_GAME_STATUS::RUN, true, true},
                                           CoinCase{EN_GAME_STATUS::STAGE_CHANGE, true, true},
                                           CoinCase{EN_GAME_STATUS::PAUSE, false, true},
                                           CoinCase{EN_GAME_STATUS::GAMEOVER, false, false},
                                           CoinCase{EN_GAME_STATUS::GAMEOVER, true, false},
                                           CoinCase{EN_GAME_STATUS::GAME_END, true, false}));

TEST_F(Recycling, CoinOnARecycledSegmentIsFreeAtOnceEvenBeforeItsFirstFrame) {
    eng::Node& coin = Coin(segment);
    // No frame has run since the coin was taken, so its reaction can't rely on anything set up by
    // a first update.
    segment->SetActive(false);  // in the same frame as it was laid
    EXPECT_FALSE(coin.ActiveSelf());
    eng::Node& other = world->CreateNode("Other");
    // Free for the pool at once, although no frame has passed in which it could be moved back
    // under the root.
    EXPECT_EQ(coinPool->GetInstance(&other), &coin);
}

TEST_F(Recycling, CoinWithoutARunManagerSwitchesOffAndSaysSo) {
    eng::Node& left = Coin(segment, -11.5f);
    eng::Node& riding = Coin(segment, 0);
    Frames(1);
    LoseRunManager();
    // Capturing starts after the run screen has closed, so the log holds what the coins write and
    // not what closing wrote.
    CaptureLog();
    left.Translate({-1, 0, 0});
    Frames(1);
    EXPECT_FALSE(left.ActiveSelf());
    EXPECT_TRUE(Logged("RM Del 3"));
    // Losing the parent is answered within this call, so no frame is needed before the checks;
    // crossing the edge above is noticed in the next update.
    segment->SetActive(false);
    EXPECT_FALSE(riding.ActiveSelf());
    EXPECT_TRUE(Logged("RM Del 5"));
    EXPECT_EQ(riding.Parent(), segment);  // left where it is
}

TEST_F(Recycling, EffectSwitchesOffOnceItsParticlesAreGoneAndIsHandedOutWhereItIs) {
    eng::Node& holder = world->CreateNode("Teki");
    eng::Node& fx = Effect(&holder);
    const auto* ps = fx.GetComponent<eng::ParticleSystem>();
    // The end of emission is not enough to free the effect: IsPlaying is already false here while
    // the node stays on.
    Frames(6);  // 0.3 s: emission is over, its particles still fly
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(fx.ActiveSelf());
    Frames(2);  // 0.4 s: the last particle has died
    EXPECT_FALSE(fx.ActiveSelf());
    // Gives a delayed move back to the root time to happen, so that the unchanged parent below
    // means something.
    Frames(3);
    EXPECT_EQ(fx.Parent(), &holder);  // no need to move it anywhere
    EXPECT_EQ(effectPool->GetInstance(&holder), &fx);
    // Being handed out switches the node on, and that starts the particle system again.
    EXPECT_TRUE(ps->IsPlaying());
}

TEST_F(Recycling, EffectPastTheLeftEdgeStopsAllItsParticles) {
    eng::Node& fx = Effect(segment);
    Frames(1);
    // Beyond the left edge, after a single frame in which the effect was still running.
    fx.SetPosition({-12.5f, 0, 0});
    Frames(1);
    EXPECT_FALSE(fx.ActiveSelf());
    EXPECT_FALSE(fx.GetComponent<eng::ParticleSystem>()->IsPlaying());
    // Sparks loops and would not end by itself, so this shows that the child system was stopped
    // too.
    EXPECT_FALSE(fx.Find("Sparks")->GetComponent<eng::ParticleSystem>()->IsPlaying());
}

TEST_F(Recycling, EffectUnderASwitchedOffParentIsLeftToTheRunManager) {
    eng::Node& fx = Effect(segment);
    Frames(1);
    CaptureLog();
    segment->SetActive(false);
    // Unlike a coin, the effect keeps its own switch on, so the pool won't lend it out before it
    // has been moved out from under the segment.
    EXPECT_TRUE(fx.ActiveSelf());  // still in use: the run manager moves it back
    EXPECT_TRUE(LogLines().empty());
    Frames(1);
    EXPECT_EQ(fx.Parent(), kz::PoolScript::GetTransform());
    // Put back by hand for the second half, which repeats the same trigger with the run ended.
    fx.SetParent(segment);

    // At the end of the run it stays, with a word in the log.
    segment->SetActive(true);
    Status(EN_GAME_STATUS::GAME_END);
    segment->SetActive(false);
    EXPECT_TRUE(fx.ActiveSelf());
    EXPECT_TRUE(Logged("ここでエラーが出ていた。RunManagerのコルーチン"));
    Frames(1);
    EXPECT_EQ(fx.Parent(), segment);
}

TEST_F(Recycling, EffectWithoutARunManagerSaysSo) {
    eng::Node& fx = Effect(segment);
    Frames(1);
    LoseRunManager();
    CaptureLog();
    segment->SetActive(false);
    // No run manager is there to move the effect, so it writes a line and stays under the segment.
    EXPECT_TRUE(Logged("RM Del 6"));
    EXPECT_EQ(fx.Parent(), segment);
}

// A frame is 0.05 s, so the time that passes is frames times 0.05; x is the starting position.
struct TimedCase {
    float nonActiveTime;
    float x;
    int frames;
    bool switchedOff;
};

class TimedOff : public RunWorld, public ::testing::WithParamInterface<TimedCase> {};

TEST_P(TimedOff, ByTimeOrFarRight) {
    const TimedCase& c = GetParam();
    eng::Node& n = world->CreateNode("shot");
    // Off until NonActiveTime is set, because the countdown takes its value when the node is
    // switched on.
    n.SetActive(false);
    n.SetPosition({c.x, 0, 0});
    n.AddComponent<kz::NonActiveThisTimed>().NonActiveTime = c.nonActiveTime;
    n.SetActive(true);
    Frames(c.frames);
    EXPECT_EQ(n.ActiveSelf(), !c.switchedOff);
}

// Half a second is 10 frames; 9 and 11 are tried so that rounding in the sum of steps can't decide
// the result. The right limit lies between 18.5 and 19.5 and works on its own: at 19.5 the object
// goes in the first frame with the time at 0 as well as at 60.
INSTANTIATE_TEST_SUITE_P(Cases, TimedOff,
                         ::testing::Values(TimedCase{0.5f, 0, 9, false}, TimedCase{0.5f, 0, 11, true},
                                           TimedCase{0, 0, 200, false},  // never by time
                                           TimedCase{0, 19.5f, 1, true}, TimedCase{0, 18.5f, 1, false},
                                           TimedCase{60, 19.5f, 1, true}));

class Timers : public RunWorld {};

TEST_F(Timers, TimedOffCountsAgainFromEachSwitchOn) {
    eng::Node& n = world->CreateNode("shot");
    auto& t = n.AddComponent<kz::NonActiveThisTimed>();
    t.NonActiveTime = 0.5f;
    // The component was added to an active node before its time was set; off and on again starts
    // the count from 0.5.
    n.SetActive(false);
    n.SetActive(true);
    Frames(11);
    ASSERT_FALSE(n.ActiveSelf());
    n.SetActive(true);
    // The counter is refilled by the switch-on itself, before any frame has run.
    EXPECT_FLOAT_EQ(t.NAcCt, 0.5f);
    Frames(9);
    EXPECT_TRUE(n.ActiveSelf());
    Frames(2);
    EXPECT_FALSE(n.ActiveSelf());
}

TEST_F(Timers, SelfDestructAfterItsTimeEvenWhileSwitchedOff) {
    eng::Node& a = world->CreateNode("a");
    // At 0.05 s a frame, the default of 4 s is 80 frames.
    a.AddComponent<kz::SelfDestruct>();  // 4 s by default
    eng::Node& never = world->CreateNode("never");
    never.AddComponent<kz::SelfDestruct>().selfdestruct_in = 0;
    eng::Node& b = world->CreateNode("b");
    b.AddComponent<kz::SelfDestruct>().selfdestruct_in = 1;
    const eng::Handle<eng::Node> ha = a, hb = b, hn = never;
    Frames(1);
    // Its time of 1 s runs out while it is off. It still exists at 3.95 s because removal waits
    // until the node is on again.
    b.SetActive(false);
    Frames(78);  // 3.95 s
    EXPECT_TRUE(ha);
    EXPECT_TRUE(hb);
    b.SetActive(true);  // long past its time: goes at the end of this frame
    Frames(1);
    EXPECT_FALSE(hb);
    // Frame 82, or 4.1 s, is safely past the 4 s of the first node.
    Frames(2);
    EXPECT_FALSE(ha);
    // Ten more seconds: a time of 0 means no self-destruction.
    Frames(200);
    EXPECT_TRUE(hn);
}

class SpeedBonusPickUp : public RunWorld {};

TEST_F(SpeedBonusPickUp, OnlyThePlayerTakesIt) {
    const eng::TemplateRef effect = Make("Boost", R"({ "name": "Boost" })");
    eng::Node& bonus = world->CreateNode("bonus");
    // The position and the 30 degrees are there to be found again on the effect, which has to
    // appear where the bonus was.
    bonus.SetPosition({3, 1, 14});
    bonus.SetLocalZDegrees(30);
    auto& sb = bonus.AddComponent<kz::SpeedBonus>();
    sb.SpeedFactor = 3;
    sb.PickupEffect = effect;
    Frames(1);
    ASSERT_FLOAT_EQ(level->Speed(), kScrollSpeed);

    eng::Node& coin = world->CreateNode("coin");
    coin.SetTag("ItemTag");
    // Called directly, without physics, so the test decides which node touches the bonus and when.
    sb.OnTriggerEnter({.other = &coin});
    EXPECT_TRUE(bonus.ActiveSelf());
    EXPECT_EQ(world->Find("Boost"), nullptr);

    eng::Node& girl = world->CreateNode("girl");
    girl.SetTag("Player");
    sb.OnTriggerEnter({.other = &girl});
    EXPECT_FALSE(bonus.ActiveSelf());
    // The factor applies to the scroll speed of 20, giving 60.
    EXPECT_FLOAT_EQ(level->Speed(), 3 * kScrollSpeed);
    const eng::Node* fx = world->Find("Boost");
    ASSERT_NE(fx, nullptr);
    EXPECT_FLOAT_EQ(fx->Position().x, 3);
    EXPECT_FLOAT_EQ(fx->Position().y, 1);
    EXPECT_NEAR(fx->ZDegrees(), 30, 1e-3f);
    // A second count on top of the raised speed would give 180 in place of 60.
    sb.OnTriggerEnter({.other = &girl});  // her second collider in the same step: taken once
    EXPECT_FLOAT_EQ(level->Speed(), 3 * kScrollSpeed);
}

}  // namespace
