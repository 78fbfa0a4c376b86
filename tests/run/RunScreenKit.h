#pragma once
// A headless game on the real content, started straight on the run screen with a chosen save
// state, driven frame by frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/GameHost.h"
#include "data/PlayerDataManagerScript.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "player/Jumper.h"
#include "run/RunGameManagerScript.h"
#include "world/StageControllerScript.h"

namespace kz::test {

class RunScreen : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = std::filesystem::temp_directory_path() / ("kz_run_" + std::to_string(::getpid()) + "_" +
                                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(data_);
        host_ = std::make_unique<GameHost>(HostSettings{.contentDir = KZ_SOURCE_CONTENT_DIR, .seed = 11, .dataDir = data_.string()});
        std::string error;
        ASSERT_TRUE(host_->Open(error)) << error;
    }
    void TearDown() override {
        host_.reset();
        std::filesystem::remove_all(data_);
    }

    /// Starts the run screen of a player past the tutorial, after `prepare` has set up the save
    /// record and the run flags.
    void StartRun(const std::function<void(PlayerDataManagerScript&)>& prepare = {}) {
        host_->Start("TitleScene");
        host_->Frames(2);
        PlayerDataManagerScript* pdata = PlayerDataManagerScript::Instance();
        ASSERT_NE(pdata, nullptr);
        pdata->GameData.TutorialSt = -1;  // a returning player's run: the first runs open with a story that pauses them
        if (prepare) prepare(*pdata);
        World().Scenes().LoadScene("MainScene");
        host_->Frames(1);
        ASSERT_NE(Run(), nullptr);
    }
    /// For a test in which she never jumps: from now on the spawner lays only the area's flat and
    /// floating-floor ground, since every area's ground asks for a jump within seconds.
    void OnlyGroundSheRunsOver() {
        StageControllerScript* stages = nullptr;
        // The pooler fills the list on the run manager's first frame, before any ground is laid.
        ASSERT_TRUE(FramesUntil([&] {
            stages = Run() ? Run()->StageCtlSc.Get() : nullptr;
            return stages && !stages->StageDatas.empty() && !stages->StageDatas[0].GroundObj.empty();
        }, 5));
        ASSERT_NE(Run()->Status(), EN_GAME_STATUS::RUN_START) << "the ground is being laid already";
        std::erase_if(stages->StageDatas[0].GroundObj, [](const eng::Handle<eng::Node>& copy) {
            return !copy || !(copy->Name().starts_with("Flat") || copy->Name().starts_with("Air"));
        });
    }
    /// Runs frames until `done` holds (true) or `maxFrames` have passed (false).
    bool FramesUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            host_->Frames(1);
        }
        return done();
    }
    bool UntilStatus(EN_GAME_STATUS st, int maxFrames = 600) {
        return FramesUntil([&] { return Run() && Run()->Status() == st; }, maxFrames);
    }
    void Frames(int n) { host_->Frames(n); }
    /// A touch on the run screen's touch area (below the hearts and clear of the pause button).
    void TouchDown() { host_->Input().InjectPress({568, 440}); }
    void TouchUp() { host_->Input().InjectRelease({568, 440}); }

    eng::World& World() { return host_->World(); }
    GameHost& Host() { return *host_; }
    RunGameManagerScript* Run() { return RunGameManagerScript::Instance(); }
    Jumper* Player() { return Run() ? Run()->CurrentPlayableCharacters() : nullptr; }

private:
    std::filesystem::path data_;
    std::unique_ptr<GameHost> host_;
};

}  // namespace kz::test
