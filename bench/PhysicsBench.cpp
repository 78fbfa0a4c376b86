// Physics step cost in busy scenes.
//
// BM_PhysicsStep600TriggerBullets: one dynamic body standing on 40 static boxes, among 600
// kinematic trigger bullets on a layer that meets itself, moved by their transforms every step,
// with a listener on each.
//
// BM_PhysicsStepBulletsOnRunScreen/N: the fight as the run screen will have it: the girl (a
// dynamic body with a trigger hit box) on two scrolling kinematic ground segments, and N trigger
// bullets on the enemy-bullet layer (which ignores itself) streaming across the 18 x 10 unit
// screen and fired again from the right edge. Only the physics step is timed (not the moves);
// per_bullet is the step's time divided by N, which should stay flat as N grows, and a step
// allocates nothing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

constexpr int kBulletLayer = 9, kGroundLayer = 8;
constexpr float kWidth = 40, kHeight = 12;

// Flies straight and wraps around the field, as a stream of bullets would.
struct Bullet : eng::Component {
    eng::Vec2 velocity;
    int events = 0;
    void FixedUpdate() override {
        eng::Vec3 p = GetNode().LocalPosition();
        const float dt = GetWorld().GetTime().FixedDeltaTime();
        p.x = std::fmod(p.x + velocity.x * dt + kWidth, kWidth);
        p.y = 0.5f + std::fmod(p.y - 0.5f + velocity.y * dt + kHeight, kHeight);
        GetNode().SetLocalPosition(p);
    }
    void OnTriggerEnter(const eng::Contact2D&) override { ++events; }
    void OnTriggerStay(const eng::Contact2D&) override { ++events; }
    void OnTriggerExit(const eng::Contact2D&) override { ++events; }
};

struct Scene {
    eng::ComponentRegistry registry;
    eng::World world{registry, {.contentRoot = KZ_SOURCE_CONTENT_DIR, .seed = 1}};
    eng::PhysicsWorld physics;
    eng::Node* girl = nullptr;

    Scene() {
        world.AddSystem(physics);
        physics.LoadSettings(world.GetResources());
        for (int i = 0; i < 40; ++i) {
            eng::Node& n = world.CreateNode("Ground");
            n.SetLayer(kGroundLayer);
            n.SetPosition({i * 1.0f + 0.5f, 0, 0});
            n.AddComponent<eng::BoxCollider>().SetSize({1, 1});
        }
        eng::Node& g = world.CreateNode("Girl");
        g.SetActive(false);
        g.SetPosition({10, 1.5f, 0});
        g.AddComponent<eng::Rigidbody>().fixedRotation = true;
        g.AddComponent<eng::BoxCollider>().size = {0.6f, 1.0f};
        g.SetActive(true);
        girl = &g;
        eng::Random& random = world.GetRandom();
        for (int i = 0; i < 600; ++i) {
            eng::Node& n = world.CreateNode("Bullet");
            n.SetActive(false);
            n.SetLayer(kBulletLayer);
            n.SetPosition({random.Range(0.0f, kWidth), random.Range(0.5f, 0.5f + kHeight), 0});
            n.AddComponent<eng::Rigidbody>().bodyType = eng::BodyType::Kinematic;
            auto& c = n.AddComponent<eng::CircleCollider>();
            c.radius = 0.15f;
            c.isTrigger = true;
            const float angle = random.Range(0.0f, 6.2831853f);
            n.AddComponent<Bullet>().velocity = {5 * std::cos(angle), 5 * std::sin(angle)};
            n.SetActive(true);
        }
        for (int i = 0; i < 100; ++i) world.Frame(0.02);  // settle: the girl lands, lists reach their size
    }
};

void BM_PhysicsStep600TriggerBullets(benchmark::State& state) {
    Scene s;
    for (auto _ : state) s.world.Frame(0.02);
    const eng::PhysicsStats stats = s.physics.Stats();
    state.counters["touching_pairs"] = stats.touchingPairs;
    state.counters["bodies"] = stats.bodies;
}
BENCHMARK(BM_PhysicsStep600TriggerBullets)->Unit(benchmark::kMicrosecond);

void BM_PhysicsRaycastThroughBullets(benchmark::State& state) {
    Scene s;
    const uint32_t groundOnly = eng::LayerTable::Mask(kGroundLayer);
    // Slanting down through the whole cloud to the ground at its far end.
    for (auto _ : state) {
        auto hit = s.physics.Raycast({0, 12}, {kWidth, -12}, 60, groundOnly);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_PhysicsRaycastThroughBullets)->Unit(benchmark::kMicrosecond);

// --- the run screen under fire

constexpr int kEnemyBullets = 17, kPlayer = 12;
constexpr float kLeft = -9, kRight = 9, kLow = -2.5f, kHigh = 4.5f;  // where bullets fly
constexpr float kScroll = 10 * 0.02f;                                 // ground per step
constexpr float kSegment = 18;

// Counts what reaches a node.
struct Hits : eng::Component {
    int events = 0;
    void OnTriggerEnter(const eng::Contact2D&) override { ++events; }
    void OnTriggerExit(const eng::Contact2D&) override { ++events; }
};

struct RunScreen {
    struct Flight {
        eng::Node* node;
        eng::Vec2 velocity;
    };
    eng::ComponentRegistry registry;
    eng::World world{registry, {.contentRoot = KZ_SOURCE_CONTENT_DIR, .seed = 1}};
    eng::PhysicsWorld physics;
    std::vector<eng::Node*> segments;
    std::vector<Flight> bullets;

    explicit RunScreen(int count) {
        world.AddSystem(physics);
        physics.LoadSettings(world.GetResources());
        physics.SetLayersCollide(kEnemyBullets, kEnemyBullets, false);  // as the game's settings have it
        for (int i = 0; i < 2; ++i) {
            eng::Node& seg = world.CreateNode("Segment");
            seg.SetActive(false);
            seg.SetLayer(kGroundLayer);
            seg.SetPosition({i * kSegment, -3, 0});
            seg.AddComponent<eng::Rigidbody>().bodyType = eng::BodyType::Kinematic;
            eng::Node& solid = world.CreateNode("Solid", &seg);
            solid.SetLayer(kGroundLayer);
            solid.SetLocalPosition({0, -1.75f, 0});
            solid.AddComponent<eng::BoxCollider>().size = {kSegment, 3.5f};
            seg.SetActive(true);
            segments.push_back(&seg);
        }
        eng::Node& girl = world.CreateNode("Girl");
        girl.SetActive(false);
        girl.SetLayer(kPlayer);
        girl.SetPosition({-7, -2.9f, 0});
        auto& rb = girl.AddComponent<eng::Rigidbody>();
        rb.fixedRotation = true;
        rb.gravityScale = 4.5f;
        auto& body = girl.AddComponent<eng::BoxCollider>();
        body.size = {0.6f, 1.3f};
        body.offset = {0, 0.65f};
        eng::Node& hitBox = world.CreateNode("HitBox", &girl);
        hitBox.SetLayer(kPlayer);
        auto& box = hitBox.AddComponent<eng::BoxCollider>();
        box.size = {0.5f, 1.1f};
        box.offset = {0, 0.65f};
        box.isTrigger = true;
        hitBox.AddComponent<Hits>();
        girl.SetActive(true);
        eng::Random& random = world.GetRandom();
        for (int i = 0; i < count; ++i) {
            eng::Node& n = world.CreateNode("Bullet");
            n.SetActive(false);
            n.SetLayer(kEnemyBullets);
            n.SetPosition({random.Range(kLeft, kRight), random.Range(kLow, kHigh), 0});
            n.AddComponent<eng::Rigidbody>().bodyType = eng::BodyType::Kinematic;
            auto& c = n.AddComponent<eng::CircleCollider>();
            c.radius = 0.15f;
            c.isTrigger = true;
            n.AddComponent<Hits>();
            n.SetActive(true);
            const float angle = random.Range(2.6f, 3.7f);  // leftwards, fanned out
            bullets.push_back({&n, {5 * std::cos(angle), 5 * std::sin(angle)}});
        }
        for (int i = 0; i < 50; ++i) Step();  // the girl lands, lists reach their size
    }
    // What the game does between steps: scroll the ground, fly the bullets, refire the ones out.
    void Move() {
        for (eng::Node* seg : segments) {
            eng::Vec3 p = seg->LocalPosition();
            p.x -= kScroll;
            if (p.x < -kSegment) p.x += 2 * kSegment;
            seg->SetLocalPosition(p);
        }
        eng::Random& random = world.GetRandom();
        for (Flight& b : bullets) {
            eng::Vec3 p = b.node->LocalPosition();
            p.x += b.velocity.x * 0.02f;
            p.y += b.velocity.y * 0.02f;
            if (p.x < kLeft || p.y < kLow || p.y > kHigh) p = {kRight, random.Range(kLow, kHigh), 0};
            b.node->SetLocalPosition(p);
        }
    }
    void Step() {
        Move();
        physics.FixedStep(world);
    }
};

void BM_PhysicsStepBulletsOnRunScreen(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    RunScreen s(count);
    uint64_t allocs = 0;
    for (auto _ : state) {
        s.Move();
        const bench::AllocationSpan span;
        const auto t0 = std::chrono::steady_clock::now();
        s.physics.FixedStep(s.world);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        allocs += span.Process();
    }
    state.counters["allocs_per_step"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    state.counters["per_bullet"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["touching_pairs"] = s.physics.Stats().touchingPairs;
}
BENCHMARK(BM_PhysicsStepBulletsOnRunScreen)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
