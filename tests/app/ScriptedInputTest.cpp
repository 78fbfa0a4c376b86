/*
 * Feeds text scripts of timed input to a kz::GameHost and checks that they act in the frame they
 * name. The fixture gives a test a fresh data folder and an opened host; the test passes its
 * script to PlayInput and then steps frames until the lines fall due.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/GameHost.h"
#include "common/EN_GAME_STATUS.h"
#include "run/RunGameManagerScript.h"
#include "screens/StageStartStoryScript.h"

namespace {

class ScriptedInput : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's folder.
        // The name can still come round again, so old contents are removed first.
        data_ = std::filesystem::temp_directory_path() / ("kz_script_" + std::to_string(::getpid()));
        std::filesystem::remove_all(data_);
        host_ = std::make_unique<kz::GameHost>(
            kz::HostSettings{.contentDir = KZ_SOURCE_CONTENT_DIR, .seed = 5, .width = 480, .height = 320, .dataDir = data_.string()});
        std::string error;
        ASSERT_TRUE(host_->Open(error)) << error;
    }
    void TearDown() override {
        // The host goes before its folder, so that the files are not deleted under a running game.
        host_.reset();
        std::filesystem::remove_all(data_);
    }
    uint64_t Frame() { return host_->World().GetTime().FrameCount(); }
    /// Frames until the run has `status`; the frame it was seen in, or 0.
    uint64_t UntilStatus(kz::EN_GAME_STATUS status, int maxFrames) {
        // Steps one frame at a time, so the number returned is the first frame that ended in this
        // status. There may be no run yet on the title, hence the null check.
        for (int i = 0; i < maxFrames; ++i) {
            host_->Frames(1);
            if (const auto* run = kz::RunGameManagerScript::Instance(); run && run->Status() == status) return Frame();
        }
        return 0;
    }

    std::filesystem::path data_;
    std::unique_ptr<kz::GameHost> host_;
};

TEST_F(ScriptedInput, AClickStartsARunAndTheBackKeyPausesItInTheFrameNamed) {
    // Points of the reference screen, on a smaller window of another shape.
    std::string error;
    ASSERT_TRUE(host_->PlayInput("# the title's touch area\n120 down 568 440\n121 up 568 440\n", error)) << error;
    host_->Start("TitleScene");
    const uint64_t running = UntilStatus(kz::EN_GAME_STATUS::RUN, 600);
    // The release comes in frame 121, so a run seen earlier was not the click's doing. The 0 for
    // "not seen" fails here too.
    ASSERT_GT(running, 121u) << "the click did not start a run";

    // The story that opens a first run pauses it: its lines skipped, its pictures tapped through.
    host_->Frames(30);
    auto* story = host_->World().FindObjectOfType<kz::StageStartStoryScript>();
    ASSERT_NE(story, nullptr);
    story->SkipButtonOn();
    while (!story->EndFlg) story->OnTap();
    host_->Frames(30);
    // Frames of a later script can count from now.
    ASSERT_TRUE(host_->PlayInput("30 key escape\n", error, Frame())) << error;
    // Taken in the same frame as the script's base: with Frame() at 500, the key falls in frame
    // 530. Stepping 29 frames and then one shows that the pause comes neither early nor late.
    const uint64_t paused = Frame() + 30;
    host_->Frames(29);
    EXPECT_EQ(kz::RunGameManagerScript::Instance()->Status(), kz::EN_GAME_STATUS::RUN);
    host_->Frames(1);
    EXPECT_EQ(Frame(), paused);
    EXPECT_EQ(kz::RunGameManagerScript::Instance()->Status(), kz::EN_GAME_STATUS::PAUSE);
    EXPECT_TRUE(host_->ScriptedInput().Done());
}

TEST_F(ScriptedInput, AMalformedScriptIsRefusedWhole) {
    std::string error;
    // The first line is good and the second is not. Done() below shows that nothing of the good
    // line was kept waiting.
    EXPECT_FALSE(host_->PlayInput("10 key escape\n11 key enter\n", error));
    EXPECT_EQ(error, "line 2: unknown key \"enter\" (escape, space, up, f11)");
    EXPECT_TRUE(host_->ScriptedInput().Done());
}

}  // namespace
