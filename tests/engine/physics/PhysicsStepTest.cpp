// Bodies, node transforms, contacts and triggers through the fixed step.
#include "tests/engine/physics/PhysicsTestWorld.h"

namespace {

using eng::BodyType;
using eng::Vec2;
using physics_test::EventLog;
using physics_test::Lines;

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class PhysicsStep : public physics_test::PhysicsTest {};

TEST_F(PhysicsStep, DynamicBoxComesToRestOnStaticGround) {
    eng::Node& ground = Make("Ground", {0, 0});
    Box(ground, {20, 1});
    EventLog& groundLog = Listen(ground);
    eng::Node& crate = Make("Crate", {0.5f, 3});
    auto& rb = Body(crate, BodyType::Dynamic);
    Box(crate, {1, 1});
    EventLog& crateLog = Listen(crate);
    ground.SetActive(true);
    crate.SetActive(true);

    // Three seconds. The crate falls 2 units, which takes about 0.64 s or 32 steps, so more than
    // 100 steps are left for the Stay count and for falling asleep.
    Step(150);
    // Ground top at 0.5, half a crate above it, plus Box2D's polygon skin (a centimetre).
    EXPECT_NEAR(crate.Position().y, 1.0f, 0.03f);
    EXPECT_NEAR(crate.Position().x, 0.5f, 1e-3f);
    EXPECT_NEAR(crate.ZDegrees(), 0, 0.1f);
    EXPECT_NEAR(rb.Velocity().y, 0, 1e-3f);
    EXPECT_EQ(crateLog.lines, (Lines{"CollisionEnter Ground"}));
    EXPECT_EQ(groundLog.lines, (Lines{"CollisionEnter Crate"}));
    EXPECT_GT(crateLog.stays, 50);
    EXPECT_NEAR(crateLog.lastNormal.y, -1, 1e-3f);   // from the crate towards the ground
    EXPECT_NEAR(groundLog.lastNormal.y, 1, 1e-3f);
    EXPECT_FALSE(rb.IsAwake());  // at rest long enough to sleep

    // Its ground moved away by transform, the sleeping crate must wake and fall.
    eng::Node& floor = Make("Floor", {0, -5});
    Box(floor, {20, 1});
    floor.SetActive(true);
    // The ground is 20 wide, so at x = 30 it covers 20 to 40 and is clear of the crate. Falling 5
    // units to the floor takes about one second, and 75 steps give it one and a half.
    ground.SetPosition({30, 0, 0});
    Step(75);
    EXPECT_NEAR(crate.Position().y, -4.0f, 0.03f);
    EXPECT_EQ(crateLog.lines, (Lines{"CollisionEnter Ground", "CollisionExit Ground", "CollisionEnter Floor"}));
    // Switched off, the floor ends the contact at once.
    floor.SetActive(false);
    EXPECT_EQ(crateLog.lines.back(), "CollisionExit Floor");
    // The ground heard the Exit when it was moved away, and it has no part in the floor's events.
    EXPECT_EQ(groundLog.lines, (Lines{"CollisionEnter Crate", "CollisionExit Crate"}));
}

TEST_F(PhysicsStep, ABoxWithoutFrictionSlidesOnWhereOneWithItStops) {
    struct Case {
        float friction;
        bool stops;
    };
    // Only the crate's friction changes. By default Box2D mixes the two surfaces as the square
    // root of their product, so a zero on one side is enough to remove all friction.
    for (const Case c : {Case{0.4f, true}, Case{0, false}}) {
        SCOPED_TRACE(c.friction);
        eng::Node& ground = Make("Ground", {0, 0});
        Box(ground, {200, 1});
        eng::Node& crate = Make("Crate", {0, 1.0f});
        auto& rb = Body(crate, BodyType::Dynamic);
        Box(crate, {1, 1}).friction = c.friction;
        ground.SetActive(true);
        crate.SetActive(true);
        Step(10);
        // Pushed only after ten steps, when the crate has settled on the ground. Losing 3.9
        // units/s each second, a speed of 2 is gone after about half a second, well within the 50
        // steps.
        rb.SetVelocity({2, 0});
        Step(50);  // a second: friction 0.4 takes 3.9 units/s off each second at gravity 9.81
        if (c.stops) EXPECT_NEAR(rb.Velocity().x, 0, 1e-3f);
        else EXPECT_NEAR(rb.Velocity().x, 2, 1e-3f);
        world->Destroy(ground);
        world->Destroy(crate);
        // Destroy takes effect at the end of a frame. This step clears both nodes away before the
        // next case builds its own in the same place.
        Step(1);
    }
}

TEST_F(PhysicsStep, GravityScaleImpulseAndKinematicVelocity) {
    struct Case {
        float mass, gravityScale;
        Vec2 impulse;
    };
    // The second case gives 3 / 2.5 = 1.2 and 4 / 2.5 = 1.6 units/s. The third has neither gravity
    // nor impulse and must stay where it is.
    for (const Case& c : {Case{1, 0, {3, 4}}, Case{2.5f, 0, {3, 4}}, Case{4, 0, {0, 0}}, Case{1, 1, {0, 0}}}) {
        SCOPED_TRACE(testing::Message() << "mass " << c.mass << " gravity scale " << c.gravityScale);
        eng::Node& n = Make("Ball", {0, 10});
        auto& rb = Body(n, BodyType::Dynamic, c.gravityScale);
        rb.mass = c.mass;
        n.AddComponent<eng::CircleCollider>();
        n.SetActive(true);
        // Applied after activation, and the velocity shows it at once, before any step. The mass
        // is the one set on the Rigidbody, not one worked out from the circle's area.
        rb.AddImpulse(c.impulse);
        EXPECT_NEAR(rb.Velocity().x, c.impulse.x / c.mass, 1e-5f);
        EXPECT_NEAR(rb.Velocity().y, c.impulse.y / c.mass, 1e-5f);
        Step(50);  // one second
        // Box2D updates the velocity before the position, so it falls a little too far: 50 steps
        // of 0.02 s give 9.81 * 0.0004 * 1275 = 5.00 instead of 4.905. That is why the tolerance
        // on y is 0.11.
        const float fall = c.gravityScale * 9.81f * 0.5f;  // g t^2 / 2, give or take the integrator
        EXPECT_NEAR(n.Position().x, c.impulse.x / c.mass, 1e-3f);
        EXPECT_NEAR(n.Position().y, 10 + c.impulse.y / c.mass - fall, 0.11f);
        world->DestroyImmediate(n);
    }
    eng::Node& k = Make("Platform", {0, 0});
    auto& rb = Body(k, BodyType::Kinematic);
    Box(k, {2, 0.5f});
    k.SetActive(true);
    // A kinematic body ignores gravity and moves by its set velocities alone. One second takes it
    // to (1, 0.5) and turns it by 45, the angular velocity being in degrees per second.
    rb.SetVelocity({1, 0.5f});
    rb.SetAngularVelocity(45);
    Step(50);
    EXPECT_NEAR(k.Position().x, 1, 1e-3f);
    EXPECT_NEAR(k.Position().y, 0.5f, 1e-3f);
    EXPECT_NEAR(k.ZDegrees(), 45, 0.01f);
}

// A body moved by its node's transform through a trigger, among pairs Box2D never sees.
TEST_F(PhysicsStep, TransformMovedBodyEntersAndExitsTriggers) {
    struct Case {
        const char* what;
        bool targetHasBody, targetTrigger, moverHasBody, moverTrigger;
        bool fires;
    };
    // Box2D makes no contacts between bodies of which neither is dynamic, so these pairs have to
    // be found by other means. The rule the cases pin down: one side must be a trigger and at
    // least one side must have a Rigidbody. Two solids stay silent.
    const Case cases[] = {
        {"kinematic solid through a static trigger", false, true, true, false, true},
        {"kinematic trigger through a static solid", false, false, true, true, true},
        {"kinematic through a kinematic trigger", true, true, true, false, true},
        {"two kinematic triggers", true, true, true, true, true},
        {"no Rigidbody on either side", false, true, false, false, false},
        {"two kinematic solids", true, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Node& target = Make("Target", {0, 0});
        if (c.targetHasBody) Body(target, BodyType::Kinematic);
        Box(target, {1, 1}, c.targetTrigger);
        EventLog& targetLog = Listen(target);
        // The offset of 0.2 keeps the circle's centre within the box's height, so the distance
        // along x alone decides when they touch.
        eng::Node& mover = Make("Mover", {-3, 0.2f});
        if (c.moverHasBody) Body(mover, BodyType::Kinematic);
        mover.AddComponent<eng::CircleCollider>().isTrigger = c.moverTrigger;
        EventLog& moverLog = Listen(mover);
        target.SetActive(true);
        mover.SetActive(true);
        // 24 moves of 0.25 lead from -3 to 3, right through the target and out again. Multiples of
        // 0.25 are exact in binary, so the first and last touching positions at -1 and 1 don't
        // drift.
        for (int i = 0; i < 24; ++i) {
            mover.Translate({0.25f, 0, 0});
            Step();
        }
        const Lines expectTarget = c.fires ? Lines{"TriggerEnter Mover", "TriggerExit Mover"} : Lines{};
        const Lines expectMover = c.fires ? Lines{"TriggerEnter Target", "TriggerExit Target"} : Lines{};
        EXPECT_EQ(targetLog.lines, expectTarget);
        EXPECT_EQ(moverLog.lines, expectMover);
        // Touching at x = -1, -0.75 ... 1: Enter, eight Stays, then Exit.
        EXPECT_EQ(targetLog.stays, c.fires ? 8 : 0);
        // Destroyed at once, so that the next case doesn't meet these nodes. The logs are
        // components of theirs and go with them, which is why they are checked first.
        world->DestroyImmediate(target);
        world->DestroyImmediate(mover);
    }
}

// Box2D updates a contact only while one of its bodies is awake and not static. A static trigger
// moved onto a sleeping crate meets neither condition, so Box2D's own update would pass the pair
// by.
TEST_F(PhysicsStep, SleepingBodyStillSeesTriggersMovedOntoIt) {
    for (bool kinematic : {false, true}) {
        SCOPED_TRACE(kinematic ? "kinematic trigger" : "static trigger");
        eng::Node& ground = Make("Ground", {0, 0});
        Box(ground, {20, 1});
        eng::Node& crate = Make("Crate", {0, 1.02f});
        auto& rb = Body(crate, BodyType::Dynamic);
        Box(crate, {1, 1});
        EventLog& log = Listen(crate);
        // At x = 5 the zone is well away from the crate, which can settle and fall asleep without
        // touching it.
        eng::Node& zone = Make("Zone", {5, 1});
        if (kinematic) Body(zone, BodyType::Kinematic);
        Box(zone, {1, 1}, true);
        for (eng::Node* n : {&ground, &crate, &zone}) n->SetActive(true);
        Step(60);
        // If the crate were still awake, the rest of the test would prove nothing, so it ends
        // here.
        ASSERT_FALSE(rb.IsAwake());
        zone.SetPosition({0, 1, 0});
        Step();
        // The ground appears just once: noticing the zone must not break and remake the contact
        // the crate rests on.
        EXPECT_EQ(log.lines, (Lines{"CollisionEnter Ground", "TriggerEnter Zone"}));
        for (eng::Node* n : {&ground, &crate, &zone}) world->DestroyImmediate(*n);
    }
}

TEST_F(PhysicsStep, LayersTheMatrixSeparatesNeverMeet) {
    constexpr int kGround = 8, kBullets = 9;
    // Set in one order and read in the other, because the matrix is symmetric. Separating two
    // layers leaves collisions within each of them alone, as the check on the ground layer shows.
    physics.SetLayersCollide(kBullets, kGround, false);
    EXPECT_FALSE(physics.LayersCollide(kGround, kBullets));
    EXPECT_TRUE(physics.LayersCollide(kGround, kGround));

    eng::Node& ground = Make("Ground", {0, 0}, kGround);
    Box(ground, {20, 1});
    eng::Node& zone = Make("Zone", {4, 3}, kGround);
    Box(zone, {1, 1}, true);
    EventLog& zoneLog = Listen(zone);
    eng::Node& crate = Make("Crate", {0, 3}, kBullets);
    Body(crate, BodyType::Dynamic);
    Box(crate, {1, 1});
    EventLog& crateLog = Listen(crate);
    eng::Node& bullet = Make("Bullet", {3, 3}, kBullets);
    Body(bullet, BodyType::Kinematic);
    bullet.AddComponent<eng::CircleCollider>().isTrigger = true;
    for (eng::Node* n : {&ground, &zone, &crate, &bullet}) n->SetActive(true);
    for (int i = 0; i < 60; ++i) {
        // Thirty moves of 0.05 take the bullet from 3 to 4.5, where it stays. The zone covers 3.5
        // to 4.5, so they overlap for the rest of the run without an event.
        if (i < 30) bullet.Translate({0.05f, 0, 0});
        Step();
    }
    EXPECT_LT(crate.Position().y, -1.0f);  // fell through the ground
    EXPECT_TRUE(crateLog.lines.empty());
    EXPECT_TRUE(zoneLog.lines.empty());
    EXPECT_EQ(zoneLog.stays, 0);

    // Moving the bullet to a layer that meets the zone's is seen at the next step.
    bullet.SetLayer(0);
    Step();
    EXPECT_EQ(zoneLog.lines, (Lines{"TriggerEnter Bullet"}));
}

TEST_F(PhysicsStep, ColliderResizedOrScaledAtRunTime) {
    eng::Node& wall = Make("Wall", {0, 0});
    auto& box = Box(wall, {1, 1});
    EventLog& wallLog = Listen(wall);
    eng::Node& bullet = Make("Bullet", {2.2f, 0});
    Body(bullet, BodyType::Kinematic);
    bullet.AddComponent<eng::CircleCollider>().isTrigger = true;
    wall.SetActive(true);
    bullet.SetActive(true);
    // The ray comes from the left and the bullet sits to the right of the wall's centre, so the
    // first hit is the wall's left face. The result is dereferenced unchecked: use it only while
    // the wall is active.
    auto leftEdge = [&] { return physics.Raycast({-10, 0}, {1, 0}, 20)->point.x; };
    EXPECT_NEAR(leftEdge(), -0.5f, 1e-3f);

    // Now 4 wide, the wall reaches x = 2 and overlaps the bullet, whose left edge is at 1.7. The
    // query sees this at once, but the Enter event waits for the step.
    box.SetSize({4, 1});  // at once
    EXPECT_NEAR(leftEdge(), -2, 1e-3f);
    Step();
    EXPECT_EQ(wallLog.lines, (Lines{"TriggerEnter Bullet"}));

    box.size = {6, 1};  // a plain write waits for the step
    Step();
    EXPECT_NEAR(leftEdge(), -3, 1e-3f);
    // The scale multiplies the size: 6 * 0.5 = 3 wide, so the edges are at -1.5 and 1.5. The
    // bullet's edge at 1.7 is clear again, hence the Exit.
    wall.SetLocalScale({0.5f, 1, 1});
    Step();
    EXPECT_NEAR(leftEdge(), -1.5f, 1e-3f);
    EXPECT_EQ(wallLog.lines, (Lines{"TriggerEnter Bullet", "TriggerExit Bullet"}));
    EXPECT_EQ(wallLog.stays, 1);  // the remade fixture kept the pair: no Exit/Enter in between
}

// Switches its own node off from inside the callback, that is, while the events of a step are
// being delivered.
struct DeactivateOnTrigger : eng::Component {
    void OnTriggerEnter(const eng::Contact2D&) override { GetNode().SetActive(false); }
};

TEST_F(PhysicsStep, DeactivatedNodeLeavesNoTrace) {
    eng::Node& zone = Make("Zone", {0, 0});
    Box(zone, {2, 2}, true);
    EventLog& zoneLog = Listen(zone);
    eng::Node& bullet = Make("Bullet", {0, 0});
    Body(bullet, BodyType::Kinematic);
    bullet.AddComponent<eng::CircleCollider>();
    EventLog& bulletLog = Listen(bullet);
    zone.SetActive(true);
    bullet.SetActive(true);
    Step();
    ASSERT_EQ(zoneLog.lines, (Lines{"TriggerEnter Bullet"}));
    const eng::PhysicsStats before = physics.Stats();
    EXPECT_EQ(before.bodies, 2);
    EXPECT_EQ(before.touchingPairs, 1);

    bullet.SetActive(false);
    EXPECT_EQ(zoneLog.lines, (Lines{"TriggerEnter Bullet", "TriggerExit Bullet"}));  // right away
    EXPECT_EQ(bulletLog.lines, (Lines{"TriggerEnter Zone"}));  // an inactive node hears nothing
    const eng::PhysicsStats after = physics.Stats();
    EXPECT_EQ(after.bodies, 1);
    EXPECT_EQ(after.fixtures, 1);
    EXPECT_EQ(after.touchingPairs, 0);
    eng::Handle<eng::Component> found[4];
    // The buffer has room for four, so a count of one shows that the bullet's fixture is gone from
    // the queries too, not just from the statistics.
    EXPECT_EQ(physics.OverlapCircle({0, 0}, 5, eng::PhysicsWorld::kAllLayers, found, true), 1);
    EXPECT_EQ(found[0].Get(), zone.GetComponent<eng::BoxCollider>());
    // More steps must not deliver the Exit a second time.
    Step(3);
    EXPECT_EQ(zoneLog.lines.size(), 2u);

    // Back again it is a new arrival; a callback switching its own node off is safe.
    bullet.AddComponent<DeactivateOnTrigger>();
    bullet.SetActive(true);
    // The bullet goes off in the middle of delivery, yet the zone hears both events in this one
    // step, Enter before Exit.
    Step();
    EXPECT_FALSE(bullet.ActiveSelf());
    EXPECT_EQ(zoneLog.lines, (Lines{"TriggerEnter Bullet", "TriggerExit Bullet", "TriggerEnter Bullet", "TriggerExit Bullet"}));

    // Destruction at the end of the frame ends the pair the same way.
    eng::Node& other = Make("Other", {0.5f, 0});
    Body(other, BodyType::Kinematic);
    other.AddComponent<eng::CircleCollider>();
    other.SetActive(true);
    Step();
    // Unlike SetActive(false), Destroy is deferred: the log still ends with the Enter until the
    // next step has run.
    world->Destroy(other);
    EXPECT_EQ(zoneLog.lines.back(), "TriggerEnter Other");
    Step();
    EXPECT_EQ(zoneLog.lines.back(), "TriggerExit Other");
}

TEST_F(PhysicsStep, CollidersRideTheNearestRigidbody) {
    eng::Node& root = Make("Root", {0, 5});
    auto& box = Box(root, {1, 1});
    eng::Node& arm = world->CreateNode("Arm", &root);
    arm.SetLocalPosition({2, 0, 0});
    auto& hand = arm.AddComponent<eng::CircleCollider>();
    // The arm has been waiting for its parent, so this switches both colliders on. With no
    // Rigidbody above them, each gets a static body of its own, which makes two.
    root.SetActive(true);
    EXPECT_EQ(box.AttachedRigidbody(), nullptr);  // static followers
    EXPECT_EQ(physics.Stats().bodies, 2);

    // A Rigidbody added after its colliders takes them over, child included.
    auto& rb = root.AddComponent<eng::Rigidbody>();
    // With gravity off, the velocity set below is the only thing that moves the body.
    rb.gravityScale = 0;
    EXPECT_EQ(box.AttachedRigidbody(), &rb);
    EXPECT_EQ(hand.AttachedRigidbody(), &rb);
    // Both static bodies have given way to one that carries the two fixtures.
    EXPECT_EQ(physics.Stats().bodies, 1);
    rb.SetVelocity({0, -1});
    Step(50);
    EXPECT_NEAR(root.Position().y, 4, 1e-3f);
    EXPECT_NEAR(arm.Position().y, 4, 1e-3f);
    // After one second at -1 the arm is at (2, 4). A ray straight down at x = 2 misses the root's
    // box and meets the top of the circle, half a unit above its centre.
    const auto hit = physics.Raycast({2, 10}, {0, -1}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider.Get(), &hand);
    EXPECT_NEAR(hit->point.y, 4.5f, 1e-3f);

    // Without the Rigidbody they follow their nodes again.
    world->Destroy(rb);
    Step();
    EXPECT_EQ(box.AttachedRigidbody(), nullptr);
    EXPECT_TRUE(hand.HasFixture());
    EXPECT_EQ(physics.Stats().bodies, 2);
}

}  // namespace
