#pragma once
// The girl's world with small stand-ins for what she fights: an enemy hit box in her line, bullets,
// a stage enemy's hit box and touch hazards near her feet, effect pools, and the trace lines her
// fight writes.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "common/EN_POOL_OBJ.h"
#include "enemies/StageTekiScript.h"
#include "enemies/TekiHitBaiScript.h"
#include "enemies/TekiTamaScript.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "engine/platform/Trace.h"
#include "player/KillsPlayerOnTouch.h"
#include "tests/player/GirlWorld.h"
#include "world/PoolScript.h"

namespace test {

class GirlFights : public GirlWorld {
protected:
    void SetUp() override {
        GirlWorld::SetUp();
        TraceLines().clear();
        eng::Trace::SetEnabled(true);
        eng::Trace::SetSink([](std::string_view line) { TraceLines().emplace_back(line); });
    }
    void TearDown() override {
        eng::Trace::SetSink(nullptr);
        eng::Trace::SetEnabled(false);
        GirlWorld::TearDown();
    }

    /// The girl as the run manager makes her at a run's start: she is its current player, so its
    /// attack gauge drives her strikes.
    kz::Jumper& Fighter() {
        eng::Node& start = world->CreateNode("StartingPosition");
        start.SetPosition({kHomeX, kGroundTop, 0});
        run->StartingPosition = &start;
        run->PlayableCharacters = {"Player/Player", world->GetResources().Load<eng::Template>("Player/Player")};
        run->InstantiateCharacters(true);
        girl = run->CurrentPlayableCharacters();
        EXPECT_NE(girl, nullptr);
        girl->SetPlayerData(2, true);
        Frames(31);  // as Girl(): standing, and the next touch's impulse comes with the next frame
        return *girl;
    }

    static std::vector<std::string>& TraceLines() {
        static std::vector<std::string> lines;
        return lines;
    }
    /// Trace lines of `event`, without their frame numbers.
    static std::vector<std::string> Traced(std::string_view event) {
        std::vector<std::string> out;
        for (const std::string& l : TraceLines()) {
            const size_t sp = l.find(' ');
            if (sp == std::string::npos) continue;
            const std::string rest = l.substr(sp + 1);
            if (rest == event || rest.rfind(std::string(event) + " ", 0) == 0) out.push_back(rest);
        }
        return out;
    }

    /// An enemy hit box in her line, as a body's part is: tagged "TekiTag" with a TekiHitBaiScript.
    eng::Node& Enemy(const char* name, float x) {
        eng::Node& n = world->CreateNode(name);
        n.SetTag("TekiTag");
        n.SetLayer(world->Layers().Find("Teki"));
        n.SetPosition({x, kGroundTop + 0.75f, 2});
        auto& box = n.AddComponent<eng::BoxCollider>();
        box.SetSize({1, 2});
        box.SetTrigger(true);
        n.AddComponent<kz::TekiHitBaiScript>();
        return n;
    }
    eng::Node& Wall(float x) {
        eng::Node& n = world->CreateNode("Wall");
        n.SetLayer(world->Layers().Find("BlockLayer"));
        n.SetPosition({x, kGroundTop + 0.75f, 2});
        n.AddComponent<eng::BoxCollider>().SetSize({0.5f, 3});
        return n;
    }
    /// A trigger circle at (dx, dy) from her feet on `layer`.
    eng::Node& Near(const char* name, const char* layer, float dx, float dy, const char* tag = "Untagged") {
        eng::Node& n = world->CreateNode(name);
        n.SetTag(tag);
        n.SetLayer(world->Layers().Find(layer));
        n.SetPosition({kHomeX + dx, kGroundTop + dy, 2});
        auto& c = n.AddComponent<eng::CircleCollider>();
        c.radius = 0.2f;
        c.SetTrigger(true);
        return n;
    }
    eng::Node& Bullet(float dx, float dy) {
        eng::Node& n = Near("Tama", "TekiTama", dx, dy);
        // Set up as a pattern would (standing still), so it is not parked on its first frame.
        n.AddComponent<kz::TekiTamaScript>().SetTamaData(nullptr, {0, 0, 0}, 0, true, false, kz::EN_TAMADOUSA::NON, 0, false);
        return n;
    }
    /// A stage enemy with its hit box at (dx, dy) from her feet.
    kz::StageTekiScript& StageEnemy(float dx, float dy) {
        eng::Node& root = world->CreateNode("StageTeki");
        root.SetPosition({kHomeX + dx, kGroundTop + dy, 2});
        auto& steki = root.AddComponent<kz::StageTekiScript>();
        eng::Node& box = Near("StageHitBox", "StageTeki", dx, dy, "StageTekiTag");
        box.SetParent(&root, true);
        box.AddComponent<kz::TekiHitBaiScript>().MyStageTekiScript = &steki;
        // Set up as a wave would, so it is not parked on its first frame.
        steki.InitStageTeki(1, 0, 10);
        steki.SetStageTekiData(kz::StageTekiDataSt{}, {0, 0, 0});
        return steki;
    }
    eng::Node& Hazard(float dx, float dy) {
        eng::Node& n = Near("Hazard", "TouchHazard", dx, dy);
        n.AddComponent<kz::KillsPlayerOnTouch>();
        return n;
    }
    /// A pool of one-node effects in the run manager's slot `slot`.
    kz::PoolScript& Pool(kz::EN_POOL_OBJ slot, int maxCount) {
        const std::string name = "Effect" + std::to_string(static_cast<int>(slot));
        const auto j = nlohmann::json::parse(R"({ "name": ")" + name + R"(" })");
        const eng::TemplateRef tpl{"test/" + name, eng::Template::FromJson(j, name + ".json", "test/" + name, world->GetResources(), false)};
        kz::PoolScript& pool = kz::PoolScript::GetObjectPool(*world, tpl, maxCount, 0, 0);
        Pools().PlayerPoolObj[static_cast<size_t>(slot)] = &pool;
        return pool;
    }
    static int ActiveCopies(const kz::PoolScript& pool) {
        int n = 0;
        for (const auto& copy : pool.pooledObjectList) n += copy && copy->ActiveSelf();
        return n;
    }
    /// A jump now, and frames until its impulse has been applied.
    void JumpNow() {
        girl->MainActionStart();
        Frames(2);
    }
};

}  // namespace test
