// Firing an enemy's attack (TamaCreate) with its densest volleys, from warm pools: the time of a
// volley and its heap allocations, which must be none. Bullets are trigger bodies as in play; each
// volley's bullets are switched off again afterwards, as they do when they leave the screen.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "app/ComponentTable.h"
#include "bench/AllocationCounter.h"
#include "enemies/BaseTekiScript.h"
#include "enemies/StageTekiScript.h"
#include "enemies/TekiAtkShot.h"
#include "enemies/TekiScript.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "run/RunGameManagerScript.h"
#include "world/PoolScript.h"
#include "world/StageControllerScript.h"

namespace {

using K = kz::EN_TEKI_ATK_PATARN;

const eng::ComponentRegistry& Registry() {
    static eng::ComponentRegistry r = [] {
        eng::ComponentRegistry reg;
        kz::RegisterComponents(reg);
        return reg;
    }();
    return r;
}

constexpr const char* kBullet = R"({ "name": "Tama", "layer": "TekiTama", "position": [20, 0, -12],
    "components": [ { "type": "Rigidbody", "bodyType": "Kinematic" }, { "type": "CircleCollider", "radius": 0.14, "isTrigger": true },
                    { "type": "TekiTamaScript" } ] })";

// An enemy at the right with one attack slot, aiming at a girl at the left.
struct Fight {
    eng::World world{Registry(), {.contentRoot = KZ_SOURCE_CONTENT_DIR, .seed = 1}};
    eng::PhysicsWorld physics;
    eng::TemplateRef tpl;
    kz::TekiScript* teki = nullptr;
    kz::PoolScript* pool = nullptr;

    explicit Fight(K kind, int renshaCt = 0, int poolNum = 20) {
        world.AddSystem(physics);
        physics.LoadSettings(world.GetResources());
        tpl = {"bench/Tama", eng::Template::FromJson(nlohmann::json::parse(kBullet), "Tama.json", "bench/Tama", world.GetResources(), false)};
        eng::Node& girl = world.CreateNode("Girl");
        girl.SetPosition({-6, -3, 0});
        kz::SetTekiAtkStandIn(girl);
        eng::Node& tekiNode = world.CreateNode("Teki");
        tekiNode.SetPosition({6, 1, 0});
        teki = &tekiNode.AddComponent<kz::TekiScript>();
        teki->SetEnabled(false);
        eng::Node& bodyNode = world.CreateNode("Body", &tekiNode);
        auto& body = bodyNode.AddComponent<kz::BaseTekiScript>();
        body.SetEnabled(false);
        body.AtkPointTransform = world.CreateNode("AtkPoint", &bodyNode);
        body.AtkPointTransform->SetLocalPosition({-1, 0, -12});
        kz::ST_ATK_DATA slot;
        slot.AtkKind = kind;
        slot.AtkObj = tpl;
        slot.PoolNum = poolNum;
        slot.Speed = 4;
        slot.RenshaCt = renshaCt;
        body.AtkData = {slot};
        pool = &kz::PoolScript::GetObjectPool(world, tpl, poolNum + 10, poolNum, 5);
        body.TekiTamaPoolObj = {pool};
        teki->BaseTekiSc = body;
        teki->AtkPatarn = {kz::EN_ATKPATARN::P_ATK0};
        teki->Teki_Status = kz::EN_TEKI_STATUS::BATTLE;
        world.Frame(1.0 / 60);
    }
    ~Fight() { kz::SetTekiAtkStandIn({}); }
    void ParkAll() {
        for (const auto& h : pool->pooledObjectList)
            if (eng::Node* b = h.Get()) b->SetActive(false);
    }
};

// One volley fired and parked, Arg(0) times over before the allocations are counted.
void RunVolleys(benchmark::State& state, Fight& f) {
    for (int i = 0; i < 8; ++i) {
        f.teki->TamaCreate();
        f.ParkAll();
    }
    const bench::AllocationSpan span;
    for (auto _ : state) {
        f.teki->TamaCreate();
        f.ParkAll();
    }
    state.counters["allocs_per_volley"] = static_cast<double>(span.Thread()) / static_cast<double>(state.iterations());
    state.counters["copies"] = static_cast<double>(f.pool->pooledObjectList.size());
}

// Five bullets made children of the enemy, each with its hold time.
void BM_TamaCreate_Wait5TamaPlayer(benchmark::State& state) {
    Fight f(K::ATK_WAIT_5TAMA_PLAYER);
    RunVolleys(state, f);
}
BENCHMARK(BM_TamaCreate_Wait5TamaPlayer);

// Four aimed-free bullets in a fan.
void BM_TamaCreate_Line4Way(benchmark::State& state) {
    Fight f(K::ATK_LINE_4WAY);
    RunVolleys(state, f);
}
BENCHMARK(BM_TamaCreate_Line4Way);

// A whole rapid attack of five-bullet volleys: TamaCreate starts the routine, frames of 1/60 s
// run it (three volleys 0.3 s apart: 15 bullets), then everything is parked. The time includes
// the 40 frames of an otherwise empty world.
void BM_TamaCreate_RightToLeft5BallRapid3(benchmark::State& state) {
    Fight f(K::ATK_RIGHT_TO_LEFT_5BALL, 3);
    auto attack = [&f] {
        f.teki->TamaCreate();
        for (int i = 0; i < 40; ++i) f.world.Frame(1.0 / 60);
        f.ParkAll();
    };
    for (int i = 0; i < 4; ++i) attack();
    const bench::AllocationSpan span;
    for (auto _ : state) attack();
    state.counters["allocs_per_attack"] = static_cast<double>(span.Thread()) / static_cast<double>(state.iterations());
    state.counters["copies"] = static_cast<double>(f.pool->pooledObjectList.size());
}
BENCHMARK(BM_TamaCreate_RightToLeft5BallRapid3)->Unit(benchmark::kMicrosecond);

// The same 40 frames without an attack, to take from the figure above.
void BM_TamaCreate_FramesAlone(benchmark::State& state) {
    Fight f(K::NOT_ATK);
    for (auto _ : state)
        for (int i = 0; i < 40; ++i) f.world.Frame(1.0 / 60);
}
BENCHMARK(BM_TamaCreate_FramesAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
