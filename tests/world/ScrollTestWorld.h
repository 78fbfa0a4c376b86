#pragma once
// A run screen reduced to what the scrolling components read: a bare run manager holding a status
// and a scroll speed manager at a constant speed, over the test fixtures' content.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "common/EN_GAME_STATUS.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderComponents.h"
#include "run/LevelManager.h"
#include "run/RunComponents.h"
#include "run/RunGameManagerScript.h"
#include "tests/engine/TestWorld.h"
#include "world/ScrollComponents.h"
#include "world/WorldComponents.h"

namespace scroll_test {

inline const eng::ComponentRegistry& Registry() {
    static eng::ComponentRegistry reg = [] {
        eng::ComponentRegistry r;
        eng::RegisterPhysicsComponents(r);
        eng::RegisterRenderComponents(r);
        kz::RegisterRunComponents(r);
        kz::RegisterScrollComponents(r);
        kz::RegisterWorldComponents(r);
        return r;
    }();
    return reg;
}

inline std::vector<std::string>& LogLines() {
    static std::vector<std::string> lines;
    return lines;
}

class RunWorld : public ::testing::Test {
protected:
    static constexpr double kFrame = 0.05;
    static constexpr float kScrollSpeed = 20;  // a Speed-10 object moves one unit a frame

    void SetUp() override {
        kz::RunGameManagerScript::TestBareFlg = true;
        world = std::make_unique<eng::World>(Registry(), eng::WorldSettings{.contentRoot = test::FixtureContent(), .seed = 1});
        run = &world->CreateNode("RunGameManager").AddComponent<kz::RunGameManagerScript>();
        level = &world->CreateNode("LevelManager").AddComponent<kz::LevelManager>();
        level->InitialSpeed = kScrollSpeed;
        level->SpeedAcceleration = 0;
        run->SetStatus(kz::EN_GAME_STATUS::RUN);
    }
    void TearDown() override {
        world.reset();
        kz::RunGameManagerScript::TestBareFlg = false;
        eng::Log::SetSink(nullptr);
        eng::Log::SetEnabled(false);
    }

    /// Later statuses are reached through the ones the run manager accepts on the way.
    void Status(kz::EN_GAME_STATUS st) {
        if (st == kz::EN_GAME_STATUS::GAME_END) run->SetStatus(kz::EN_GAME_STATUS::GAMEOVER);
        run->SetStatus(st);
        ASSERT_EQ(run->Status(), st);
    }
    void Frames(int n) { test::Frames(*world, n, kFrame); }

    /// Log lines from now on.
    void CaptureLog() {
        LogLines().clear();
        eng::Log::SetEnabled(true);
        eng::Log::SetSink([](std::string_view line) { LogLines().emplace_back(line); });
    }
    static bool Logged(std::string_view line) {
        for (const auto& l : LogLines())
            if (l == line) return true;
        return false;
    }

    /// The run manager vanishes (its screen is going).
    void LoseRunManager() {
        world->Destroy(run->GetNode());
        run = nullptr;
        Frames(1);
        ASSERT_EQ(kz::RunGameManagerScript::Instance(), nullptr);
    }

    eng::TemplateRef Make(const std::string& name, const std::string& json) {
        return {"test/" + name, eng::Template::FromJson(nlohmann::json::parse(json), name + ".json", "test/" + name,
                                                       world->GetResources(), false)};
    }

    std::unique_ptr<eng::World> world;
    kz::RunGameManagerScript* run = nullptr;
    kz::LevelManager* level = nullptr;
};

}  // namespace scroll_test
