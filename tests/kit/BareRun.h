#pragma once
// A bare run screen for the tests of the run's parts: a world over the game's content (or a
// fixture folder) with the game's component table, and either
//  - just a run status and the run's pools (StatusOnly), which is all the scrolling world, the
//    ground and the spawners read; or
//  - the real run manager (WithManager) on a screen holding only it and the player-data manager:
//    it builds area 1 and its pools and waits in BEFORE_RUN, since no ground is ever ready, so
//    a test moves it on with Status().
// Also: a scroll-speed manager, frames, templates from JSON and the developer log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ComponentTable.h"
#include "common/RunStatusMachine.h"
#include "data/PlayerDataManagerScript.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "run/LevelManager.h"
#include "run/RunGameManagerScript.h"
#include "world/RunPools.h"
#include "world/StageControllerScript.h"

namespace test {

inline const eng::ComponentRegistry& GameRegistry() {
    static eng::ComponentRegistry r = [] {
        eng::ComponentRegistry reg;
        kz::RegisterComponents(reg);
        return reg;
    }();
    return r;
}

enum class BareRunMode { StatusOnly, WithManager };

struct BareRunOptions {
    BareRunMode mode = BareRunMode::StatusOnly;
    std::string contentRoot = KZ_SOURCE_CONTENT_DIR;
    uint64_t seed = 1;
};

class BareRun : public ::testing::Test {
protected:
    using Mode = BareRunMode;
    using Options = BareRunOptions;

    /// Makes the world. Systems (physics, audio) are added by the caller before or after; they
    /// must outlive the world (declare them before this fixture's members or reset world first).
    void OpenRun(const Options& o = {}) {
        options_ = o;
        world = std::make_unique<eng::World>(GameRegistry(), eng::WorldSettings{.contentRoot = o.contentRoot, .seed = o.seed});
        if (o.mode == Mode::StatusOnly) {
            status.emplace();
            status->Open();
            poolsOwner = &world->CreateNode("RunPools").AddComponent<Owner>();
            pools.Open(*poolsOwner);
        }
    }
    /// The real run manager, built and through its first frame (status BEFORE_RUN).
    kz::RunGameManagerScript& StartManager(const std::function<void(kz::PlayerDataManagerScript&)>& prepare = {}) {
        data_ = std::filesystem::temp_directory_path() /
                ("kz_bare_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(data_);
        std::filesystem::create_directories(data_);
        std::string error;
        EXPECT_TRUE(kz::PlayerDataManagerScript::Configure(data_, &error)) << error;
        auto& pdata = world->CreateNode("PlayerDataManager").AddComponent<kz::PlayerDataManagerScript>();
        if (prepare) prepare(pdata);
        nlohmann::json poolPaths = nlohmann::json::array();
        for (const char* p : {"CoinGetPa", "CoinBronze", "CoinSilver", "CoinGold", "ItemGet", "HitPa", "Hit2Pa", "Hit3Pa",
                              "TekiDie", "BossDie", "Heal", "MikiriPa", "RengekiItem", "HaniZangekiItem"})
            poolPaths.push_back(std::string("Run/Pool/") + p);
        const nlohmann::json j = {{"name", "RunGameManager"},
                                  {"components", {{{"type", "RunGameManagerScript"}, {"PrePoolObj", poolPaths}}}}};
        const eng::TemplateRef tpl = Make("RunGameManager", j.dump());
        world->Instantiate(*tpl.resource, nullptr);
        run = kz::RunGameManagerScript::Instance();
        EXPECT_NE(run, nullptr);
        // The area stays switched off: its stages never begin, so nothing but the test moves on.
        if (run && run->StageCtlSc) run->StageCtlSc->GetNode().SetActive(false);
        Frames(1);
        EXPECT_EQ(run->Status(), kz::EN_GAME_STATUS::BEFORE_RUN);
        return *run;
    }
    void TearDown() override {
        world.reset();
        status.reset();
        if (!data_.empty()) {
            kz::PlayerDataManagerScript::ResetConfiguration();
            std::filesystem::remove_all(data_);
        }
        eng::Log::SetSink(nullptr);
        eng::Log::SetEnabled(false);
    }

    /// A scroll-speed manager at a constant speed.
    kz::LevelManager& ConstantSpeed(float speed) {
        level = &world->CreateNode("LevelManager").AddComponent<kz::LevelManager>();
        level->InitialSpeed = speed;
        level->SpeedAcceleration = 0;
        return *level;
    }

    /// Sets the run's status; later statuses are reached through the ones the rule accepts.
    void Status(kz::EN_GAME_STATUS st) {
        auto set = [this](kz::EN_GAME_STATUS s) {
            // A pause is left only by resuming; the test resumes for the status it asks for.
            if (kz::RunStatus::Get() == kz::EN_GAME_STATUS::PAUSE && s != kz::EN_GAME_STATUS::PAUSE) {
                if (run) run->UnPause();
                else status->Resume();
            }
            if (run) run->SetStatus(s);
            else status->Set(s);
        };
        if (st == kz::EN_GAME_STATUS::GAME_END) set(kz::EN_GAME_STATUS::GAMEOVER);
        set(st);
        ASSERT_EQ(kz::RunStatus::Get(), st);
    }
    /// The run screen goes away: its status and pools are no more.
    void EndRun() {
        if (run) {
            world->Destroy(run->GetNode());
            run = nullptr;
        } else {
            status->Withdraw();
            pools.Withdraw();
        }
        Frames(1);
        ASSERT_FALSE(kz::RunStatus::HasRun());
        ASSERT_EQ(kz::RunPools::Current(), nullptr);
    }
    /// The run's pools: the manager's, or the kit's own.
    kz::RunPools& Pools() { return run ? run->Pools() : pools; }

    void Frames(int n, double seconds = 1.0 / 60) {
        for (int i = 0; i < n; ++i) world->Frame(seconds);
    }

    eng::TemplateRef Make(const std::string& name, const std::string& json) {
        return {"test/" + name, eng::Template::FromJson(nlohmann::json::parse(json), name + ".json", "test/" + name,
                                                       world->GetResources(), false)};
    }
    /// A template read from a file under tests/fixtures (for worlds over the game's content).
    eng::TemplateRef Fixture(const std::string& relativeFile, const std::string& path) {
        std::ifstream in(std::string(KZ_TEST_FIXTURES_DIR) + "/" + relativeFile);
        EXPECT_TRUE(in.good()) << relativeFile;
        return {path, eng::Template::FromJson(nlohmann::json::parse(in), relativeFile, path, world->GetResources(), false)};
    }

    static std::vector<std::string>& LogLines() {
        static std::vector<std::string> lines;
        return lines;
    }
    void CaptureLog() {
        LogLines().clear();
        eng::Log::SetEnabled(true);
        eng::Log::SetSink([](std::string_view line) { LogLines().emplace_back(line); });
    }
    /// Lines of the log that contain `line`.
    static int Logged(std::string_view line) {
        int n = 0;
        for (const auto& l : LogLines()) n += l.find(line) != std::string::npos;
        return n;
    }

    std::unique_ptr<eng::World> world;
    kz::RunGameManagerScript* run = nullptr;  // WithManager
    kz::LevelManager* level = nullptr;

private:
    struct Owner : eng::Component {};
    Options options_;
    std::optional<kz::RunStatusMachine> status;  // StatusOnly
    kz::RunPools pools;
    eng::Component* poolsOwner = nullptr;
    std::filesystem::path data_;
};

}  // namespace test
