// Bullets: trigger circles on a kinematic body's own node, which the physics world keeps out of
// Box2D. They must meet everything exactly as a Box2D fixture does (the same collider on a child
// node of the body, which stays in Box2D), be found by queries, and scale by layer.
#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <span>
#include <string>

#include "bench/AllocationCounter.h"
#include "tests/engine/physics/PhysicsTestWorld.h"

namespace {

using eng::BodyType;
using eng::Vec2;
using physics_test::Lines;

constexpr int kBullets = 17, kBullets2 = 18, kHitBoxes = 12, kGround = 8, kZones = 9;

// Every trigger event, with the fixed step it came in (counted from the node's activation).
struct Timeline : eng::Component {
    Lines lines;
    uint64_t from = 0;
    void Awake() override { from = GetWorld().GetTime().FixedStepCount(); }
    void Add(const char* what, const eng::Contact2D& c) {
        lines.push_back(std::to_string(GetWorld().GetTime().FixedStepCount() - from) + " " + what + " " + c.other->Name());
    }
    void OnTriggerEnter(const eng::Contact2D& c) override { Add("Enter", c); }
    void OnTriggerStay(const eng::Contact2D& c) override { Add("Stay", c); }
    void OnTriggerExit(const eng::Contact2D& c) override { Add("Exit", c); }
};

// The names of the nodes it touches now.
struct Touching : eng::Component {
    std::set<std::string> now;
    void OnTriggerEnter(const eng::Contact2D& c) override { now.insert(c.other->Name()); }
    void OnTriggerExit(const eng::Contact2D& c) override { now.erase(c.other->Name()); }
};

class Bullets : public physics_test::PhysicsTest {
protected:
    /// A kinematic bullet of radius 0.15 whose trigger sits on the body's node (`own`, kept out of
    /// Box2D) or on a child node (a Box2D fixture). Returns the node that holds the collider.
    eng::Node& Bullet(const std::string& name, Vec2 at, bool own, int layer = kBullets) {
        eng::Node& body = Make(own ? name : name + "Body", at, layer);
        Body(body, BodyType::Kinematic);
        eng::Node* holder = &body;
        if (!own) {
            holder = &world->CreateNode(name, &body);
            holder->SetLayer(layer);
        }
        auto& c = holder->AddComponent<eng::CircleCollider>();
        c.radius = 0.15f;
        c.isTrigger = true;
        return *holder;
    }
    static eng::Node& BodyOf(eng::Node& holder) { return holder.Parent() ? *holder.Parent() : holder; }
};

// A bullet crossing a 1 x 1 target, by its transform or by velocity, against every kind of target:
// the same events at the same steps, and the same final position, whether or not Box2D holds it.
TEST_F(Bullets, MeetEveryKindOfTargetAtTheSameStepsAsABox2DFixture) {
    enum class Kind { StaticTrigger, StaticSolid, KinematicTrigger, KinematicSolid, DynamicHitBox, DynamicSolid };
    struct Case {
        const char* what;
        Kind kind;
        bool byVelocity;
        int wait;  // steps before the bullet sets off (long enough for both to fall asleep)
    };
    const Case cases[] = {
        {"static trigger, moved by transform", Kind::StaticTrigger, false, 0},
        {"static solid, moved by transform", Kind::StaticSolid, false, 0},
        {"kinematic trigger, moved by transform", Kind::KinematicTrigger, false, 0},
        {"kinematic solid, moved by velocity", Kind::KinematicSolid, true, 0},
        {"static trigger, moved by velocity", Kind::StaticTrigger, true, 0},
        {"the girl's hit box (a trigger on a dynamic body), by transform", Kind::DynamicHitBox, false, 0},
        {"the girl's hit box, by velocity", Kind::DynamicHitBox, true, 0},
        {"a dynamic solid, by velocity", Kind::DynamicSolid, true, 0},
        {"a sleeping dynamic solid, by transform after a rest", Kind::DynamicSolid, false, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        struct Outcome {
            Lines bullet, target;
            float x = 0, y = 0;
        } outcome[2];
        for (const bool own : {true, false}) {
            eng::Node& target = Make("TargetBody", {0, 0}, kHitBoxes);
            eng::Node* holder = &target;
            const bool trigger = c.kind == Kind::StaticTrigger || c.kind == Kind::KinematicTrigger || c.kind == Kind::DynamicHitBox;
            if (c.kind == Kind::KinematicTrigger || c.kind == Kind::KinematicSolid) Body(target, BodyType::Kinematic);
            if (c.kind == Kind::DynamicHitBox || c.kind == Kind::DynamicSolid) Body(target, BodyType::Dynamic, 0).fixedRotation = true;
            if (c.kind == Kind::DynamicHitBox) {  // the girl's hit box: a child of her body
                Box(target, {0.6f, 1.3f});
                holder = &world->CreateNode("Target", &target);
                holder->SetLayer(kHitBoxes);
            } else {
                target.SetName("Target");
            }
            Box(*holder, {1, 1}, trigger);
            auto& targetLog = holder->AddComponent<Timeline>();
            eng::Node& bullet = Bullet("Bullet", {-3, 0.2f}, own);
            auto& bulletLog = bullet.AddComponent<Timeline>();
            target.SetActive(true);
            BodyOf(bullet).SetActive(true);
            Step(c.wait);
            auto* rb = BodyOf(bullet).GetComponent<eng::Rigidbody>();
            if (c.byVelocity) rb->SetVelocity({12.5f, 0});
            for (int i = 0; i < 24; ++i) {
                if (!c.byVelocity) BodyOf(bullet).Translate({0.25f, 0, 0});
                Step();
            }
            // Within a step, pairs come in the order of their colliders' slots: compare as sets.
            Outcome& o = outcome[own ? 0 : 1];
            o.bullet = bulletLog.lines;
            o.target = targetLog.lines;
            std::sort(o.bullet.begin(), o.bullet.end());
            std::sort(o.target.begin(), o.target.end());
            o.x = BodyOf(bullet).Position().x;
            o.y = BodyOf(bullet).Position().y;
            EXPECT_EQ(std::count_if(o.target.begin(), o.target.end(), [](const std::string& l) { return l.find(" Enter ") != std::string::npos; }), 1);
            EXPECT_EQ(std::count_if(o.target.begin(), o.target.end(), [](const std::string& l) { return l.find(" Exit ") != std::string::npos; }), 1);
            world->DestroyImmediate(target);
            world->DestroyImmediate(BodyOf(bullet));
        }
        EXPECT_EQ(outcome[0].bullet, outcome[1].bullet);
        EXPECT_EQ(outcome[0].target, outcome[1].target);
        EXPECT_EQ(outcome[0].x, outcome[1].x);  // bit for bit: Box2D moves the body either way
        EXPECT_EQ(outcome[0].y, outcome[1].y);
        EXPECT_NEAR(outcome[0].x, 3, 1e-4f);
    }
}

TEST_F(Bullets, LayersThatIgnoreEachOtherNeverMeetAndTheOthersDo) {
    physics.SetLayersCollide(kBullets, kBullets, false);
    physics.SetLayersCollide(kBullets, kBullets2, false);
    physics.SetLayersCollide(kBullets, kZones, false);
    struct Case {
        const char* what;
        int layer;
        std::optional<BodyType> body;
        bool trigger, meets;
    };
    const Case cases[] = {
        {"a bullet of its own layer", kBullets, BodyType::Kinematic, true, false},
        {"a bullet of the other bullet layer", kBullets2, BodyType::Kinematic, true, false},
        {"a zone of an ignored layer", kZones, std::nullopt, true, false},
        {"a hit box", kHitBoxes, BodyType::Kinematic, true, true},
        {"the ground", kGround, BodyType::Kinematic, false, true},
        {"a static zone", kGround, std::nullopt, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Node& other = Make("Other", {0, 0}, c.layer);
        if (c.body) Body(other, *c.body);
        Box(other, {1, 1}, c.trigger);
        auto& log = other.AddComponent<Touching>();
        eng::Node& bullet = Bullet("Bullet", {2, 0}, true);
        other.SetActive(true);
        bullet.SetActive(true);
        Step();
        bullet.SetPosition({0.3f, 0, 0});
        Step();
        EXPECT_EQ(log.now.count("Bullet"), c.meets ? 1u : 0u);
        EXPECT_EQ(physics.Stats().touchingPairs, c.meets ? 1 : 0);
        world->DestroyImmediate(other);
        world->DestroyImmediate(bullet);
    }
    // Two bullets of a layer that meets itself do meet.
    eng::Node& a = Bullet("A", {0, 0}, true, 0);
    auto& log = a.AddComponent<Touching>();
    eng::Node& b = Bullet("B", {0.2f, 0}, true, 0);
    a.SetActive(true);
    b.SetActive(true);
    Step();
    EXPECT_EQ(log.now, (std::set<std::string>{"B"}));
}

// Hundreds of colliders of every kind on three layers, moved a little or a long way between
// steps: the pairs found are exactly those a plain search over every pair finds.
TEST_F(Bullets, LayerBucketsFindEveryPairAPlainSearchFinds) {
    const int layers[] = {0, kZones, kBullets};
    physics.SetLayersCollide(kBullets, kBullets, false);
    physics.SetLayersCollide(0, kZones, false);
    struct Item {
        eng::Node* node;
        Touching* log;
        float radius;
        int layer;
        bool body, trigger;
    };
    std::vector<Item> items;
    eng::Random random(11);
    for (int i = 0; i < 300; ++i) {
        const int layer = layers[random.Range(0, 3)];
        const bool body = random.Range(0, 3) != 0;
        const bool trigger = random.Range(0, 2) == 0;
        eng::Node& n = Make("n" + std::to_string(i), {random.Range(-10.0f, 10.0f), random.Range(-5.0f, 5.0f)}, layer);
        if (body) Body(n, BodyType::Kinematic);
        auto& c = n.AddComponent<eng::CircleCollider>();
        c.radius = random.Range(0.1f, 0.6f);
        c.isTrigger = trigger;
        items.push_back({&n, &n.AddComponent<Touching>(), c.radius, layer, body, trigger});
        n.SetActive(true);
    }
    for (int round = 0; round < 6; ++round) {
        Step();
        size_t expected = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            std::set<std::string> want;
            for (size_t j = 0; j < items.size(); ++j) {
                const Item &a = items[i], &b = items[j];
                if (i == j || !(a.trigger || b.trigger) || !(a.body || b.body) || !physics.LayersCollide(a.layer, b.layer)) continue;
                const eng::Vec3 pa = a.node->Position(), pb = b.node->Position();
                const float dx = pb.x - pa.x, dy = pb.y - pa.y, r = a.radius + b.radius;
                if (dx * dx + dy * dy < r * r) want.insert(b.node->Name());
            }
            expected += want.size();
            EXPECT_EQ(items[i].log->now, want) << items[i].node->Name() << " after round " << round;
        }
        EXPECT_EQ(static_cast<size_t>(physics.Stats().touchingPairs) * 2, expected);
        // Bodies drift; every tenth is fired again across the field.
        for (size_t i = 0; i < items.size(); ++i) {
            if (!items[i].body) continue;
            eng::Vec3 p = items[i].node->Position();
            if (i % 10 == static_cast<size_t>(round)) p.x = -p.x;
            else p.x += random.Range(-0.3f, 0.3f);
            items[i].node->SetPosition(p);
        }
    }
}

TEST_F(Bullets, AreFoundByRaysAndCircleQueries) {
    physics.SetLayersCollide(kBullets, kBullets, false);
    eng::Node& wall = Make("Wall", {6, 0}, kGround);
    Box(wall, {1, 4});
    wall.SetActive(true);
    for (int i = 0; i < 5; ++i) Bullet("B" + std::to_string(i), {1.0f + i, 0}, true).SetActive(true);
    eng::Node& other = Bullet("Other", {0, 3}, true, kBullets2);
    other.SetActive(true);
    Step();

    const uint32_t bulletsOnly = eng::LayerTable::Mask(kBullets);
    const auto first = physics.Raycast({-1, 0}, {1, 0}, 20);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->node->Name(), "B0");
    EXPECT_NEAR(first->point.x, 0.85f, 1e-4f);
    EXPECT_NEAR(first->normal.x, -1, 1e-4f);
    EXPECT_NEAR(first->distance, 1.85f, 1e-4f);
    EXPECT_EQ(physics.Raycast({-1, 0}, {1, 0}, 20, eng::LayerTable::Mask(kGround))->node->Name(), "Wall");
    EXPECT_EQ(physics.Raycast({-1, 0}, {1, 0}, 20, eng::PhysicsWorld::kAllLayers, false)->node->Name(), "Wall");
    EXPECT_EQ(physics.Raycast({10, 0}, {-1, 0}, 20, bulletsOnly)->node->Name(), "B4");  // from the far side
    EXPECT_EQ(physics.Raycast({6, 0}, {-1, 0}, 20)->node->Name(), "B4");   // starts inside the wall
    EXPECT_FALSE(physics.Raycast({-1, 0.5f}, {1, 0}, 5.5f, bulletsOnly));    // passes above them

    // The counter check: every bullet in reach of the girl, whatever the buffer allows.
    auto found = [&](Vec2 at, float radius, uint32_t mask, size_t room = 8) {
        eng::Handle<eng::Component> out[8];
        const int n = physics.OverlapCircle(at, radius, mask, std::span(out, room));
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i) names.push_back(out[i]->GetNode().Name());
        std::sort(names.begin(), names.end());
        return names;
    };
    EXPECT_EQ(found({2, 0}, 1.2f, bulletsOnly), (Lines{"B0", "B1", "B2"}));
    EXPECT_EQ(found({2, 0}, 1.2f, bulletsOnly, 2).size(), 2u);
    EXPECT_EQ(found({0, 2}, 1.2f, eng::LayerTable::Mask(kBullets) | eng::LayerTable::Mask(kBullets2)), (Lines{"Other"}));
    EXPECT_TRUE(found({0, 2}, 1.2f, bulletsOnly).empty());
    EXPECT_TRUE(found({5.5f, 0}, 0.3f, bulletsOnly).empty());

    // Switched off, made, or moved since the step: seen at once.
    world->Find("B1")->SetActive(false);
    EXPECT_EQ(found({2, 0}, 1.2f, bulletsOnly), (Lines{"B0", "B2"}));
    Bullet("New", {2, 0.5f}, true).SetActive(true);
    EXPECT_EQ(found({2, 0}, 1.2f, bulletsOnly), (Lines{"B0", "B2", "New"}));
    world->Find("B0")->SetPosition({-5, 0, 0});
    physics.SyncTransforms();
    EXPECT_EQ(found({2, 0}, 1.2f, bulletsOnly), (Lines{"B2", "New"}));
    EXPECT_EQ(physics.Raycast({-10, 0}, {1, 0}, 20)->node->Name(), "B0");
}

// The girl's counter check runs on every jump: a circle query into a fixed buffer allocates
// nothing, even right after bullets moved (their layer buckets are brought up to date then).
TEST_F(Bullets, CircleQueriesIntoAFixedBufferAllocateNothing) {
    eng::Node& wall = Make("Wall", {2, 0}, kGround);
    Box(wall, {1, 1});
    wall.SetActive(true);
    for (int i = 0; i < 8; ++i) Bullet("B" + std::to_string(i), {1.0f + 0.2f * i, 0}, true).SetActive(true);
    Step();
    std::array<eng::Handle<eng::Component>, 5> out{};
    const uint32_t mask = eng::LayerTable::Mask(kBullets) | eng::LayerTable::Mask(kGround);
    EXPECT_EQ(physics.OverlapCircle({2, 0}, 1.2f, mask, out), 5);  // warm
    eng::Node* moved = world->Find("B3");
    const bench::AllocationSpan span;
    int found = 0;
    for (int i = 0; i < 10; ++i) {
        moved->SetPosition({1.6f + 0.01f * i, 0.1f, 0});
        found += physics.OverlapCircle({2, 0}, 1.2f, mask, out);
        found += physics.OverlapCircle({-5, 0}, 1.2f, mask, out);
    }
    EXPECT_EQ(span.Thread(), 0u);
    EXPECT_EQ(found, 50);
}

// A bullet's body turned dynamic takes its trigger into Box2D, and back: the pair goes on.
TEST_F(Bullets, KeepTheirPairsWhenTheirBodyChangesType) {
    eng::Node& zone = Make("Zone", {0, 0}, kZones);
    Box(zone, {2, 2}, true);
    auto& log = zone.AddComponent<Timeline>();
    eng::Node& bullet = Bullet("Bullet", {0, 0}, true);
    zone.SetActive(true);
    bullet.SetActive(true);
    Step();
    const eng::PhysicsStats before = physics.Stats();
    auto* rb = bullet.GetComponent<eng::Rigidbody>();
    rb->SetGravityScale(0);
    rb->SetBodyType(BodyType::Dynamic);
    EXPECT_TRUE(bullet.GetComponent<eng::CircleCollider>()->HasFixture());
    Step();
    rb->SetBodyType(BodyType::Kinematic);
    Step();
    EXPECT_EQ(log.lines, (Lines{"1 Enter Bullet", "2 Stay Bullet", "3 Stay Bullet"}));
    EXPECT_EQ(physics.Stats().fixtures, before.fixtures);
    EXPECT_EQ(physics.Stats().bodies, before.bodies);
    EXPECT_EQ(physics.Raycast({-3, 0}, {1, 0}, 10, eng::LayerTable::Mask(kBullets))->node->Name(), "Bullet");
}

}  // namespace
