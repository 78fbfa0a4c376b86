#pragma once
// A run screen reduced to what the ground reads: a bare run manager holding a status, a scroll
// speed manager at a constant speed, an area whose stages name the fixture ground templates, and
// the pooler and distance spawner on one node. Content: tests/fixtures/ground.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/EN_GAME_STATUS.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderComponents.h"
#include "run/LevelManager.h"
#include "run/RunComponents.h"
#include "run/RunGameManagerScript.h"
#include "tests/engine/TestWorld.h"
#include "world/DistanceSpawner.h"
#include "world/GroundComponents.h"
#include "world/MultipleObjectPooler.h"
#include "world/PoolableObject.h"
#include "world/StageControllerScript.h"
#include "world/WorldComponents.h"

namespace ground_test {

inline const eng::ComponentRegistry& Registry() {
    static eng::ComponentRegistry reg = [] {
        eng::ComponentRegistry r;
        eng::RegisterPhysicsComponents(r);
        eng::RegisterRenderComponents(r);
        kz::RegisterGroundComponents(r);
        kz::RegisterRunComponents(r);
        kz::RegisterWorldComponents(r);
        return r;
    }();
    return reg;
}

inline std::vector<std::string>& LogLines() {
    static std::vector<std::string> lines;
    return lines;
}

inline constexpr const char* kNoFreeCopy = "あんまりここには来てほしくない";
inline constexpr const char* kNoCopyAtAll = "これが通ったら設計上超まずいので、必ずステージのグラウンドを増やすこと";

class GroundWorld : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60;
    static constexpr float kScrollSpeed = 30;  // a Speed-10 segment moves half a unit a frame

    void SetUp() override {
        kz::RunGameManagerScript::TestBareFlg = true;
        world = std::make_unique<eng::World>(
            Registry(), eng::WorldSettings{.contentRoot = std::string(KZ_TEST_FIXTURES_DIR) + "/ground", .seed = 7});
        run = &world->CreateNode("RunGameManager").AddComponent<kz::RunGameManagerScript>();
        level = &world->CreateNode("LevelManager").AddComponent<kz::LevelManager>();
        level->InitialSpeed = kScrollSpeed;
        level->SpeedAcceleration = 0;
        // The area sits on a switched-off node: only its stage data is used here.
        eng::Node& area = world->CreateNode("Area");
        area.SetActive(false);
        stages = &area.AddComponent<kz::StageControllerScript>();
        spawnerNode = &world->CreateNode("GroundSpawner");
        spawnerNode->SetPosition({12, -3, 0});
        pooler = &spawnerNode->AddComponent<kz::MultipleObjectPooler>();
        spawner = &spawnerNode->AddComponent<kz::DistanceSpawner>();
    }
    void TearDown() override {
        world.reset();
        kz::RunGameManagerScript::TestBareFlg = false;
        eng::Log::SetSink(nullptr);
        eng::Log::SetEnabled(false);
    }

    eng::TemplateRef Ground(const std::string& name) {
        const std::string path = "Ground/" + name;
        return {path, world->GetResources().Load<eng::Template>(path)};
    }
    /// One stage per list of template names, then the pool filled from them.
    void Area(const std::vector<std::vector<std::string>>& stageGrounds) {
        stages->StageDatas.clear();
        for (const auto& names : stageGrounds) {
            kz::StageDataClass& stage = stages->StageDatas.emplace_back();
            for (const std::string& n : names) stage.GroundBase.push_back(Ground(n));
        }
        pooler->FillObjectPool(*stages);
    }
    eng::Node& Copy(size_t i) { return *pooler->_pooledGameObjects.at(i); }
    std::vector<std::string> NamesOf(const std::vector<eng::Handle<eng::Node>>& nodes) {
        std::vector<std::string> out;
        for (const auto& h : nodes) out.push_back(h ? h->Name() : "<none>");
        return out;
    }
    void Status(kz::EN_GAME_STATUS st) {
        run->SetStatus(st);
        ASSERT_EQ(run->Status(), st);
    }
    void Frames(int n) { test::Frames(*world, n, kFrame); }

    void CaptureLog() {
        LogLines().clear();
        eng::Log::SetEnabled(true);
        eng::Log::SetSink([](std::string_view line) { LogLines().emplace_back(line); });
    }
    static int Logged(std::string_view line) {
        int n = 0;
        for (const auto& l : LogLines()) n += l.find(line) != std::string::npos;
        return n;
    }

    std::unique_ptr<eng::World> world;
    kz::RunGameManagerScript* run = nullptr;
    kz::LevelManager* level = nullptr;
    kz::StageControllerScript* stages = nullptr;
    eng::Node* spawnerNode = nullptr;
    kz::MultipleObjectPooler* pooler = nullptr;
    kz::DistanceSpawner* spawner = nullptr;
};

}  // namespace ground_test
