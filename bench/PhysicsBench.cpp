// Physics step cost in a busy scene: one dynamic body standing on 40 static boxes, among 600
// kinematic trigger bullets moved by their transforms every step, with a listener on each.
#include <benchmark/benchmark.h>

#include <cmath>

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

}  // namespace
