/*
 * Runs the Sandbox scene in a kz::GameHost and judges it from outside, by nodes found by name, the
 * state of their components and the pixels of a saved screenshot. The host is opened first, then
 * the scene is started, and frames are stepped by hand before anything is checked.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <set>

#include "app/GameHost.h"
#include "app/SandboxScript.h"
#include "engine/core/Node.h"

namespace {

// The seed is fixed so that random choices repeat from run to run, and the data folder lies in the
// temporary directory, away from a player's own save.
kz::HostSettings Headless() {
    const auto data = std::filesystem::temp_directory_path() / "kz_sandbox_data";
    return {.contentDir = KZ_SOURCE_CONTENT_DIR, .seed = 3, .dataDir = data.string()};
}

TEST(Sandbox, RunsHeadlessAndItsScreenshotShowsTheScene) {
    kz::GameHost host(Headless());
    std::string error;
    ASSERT_TRUE(host.Open(error)) << error;
    // Switched on before the frames are stepped, so that a drawn frame is still there to be saved
    // at the end.
    host.Renderer().KeepFrames(true);  // for the screenshot
    host.Start("Sandbox");
    host.Frames(200);  // the ball has bounced by itself by now
    eng::World& world = host.World();
    ASSERT_EQ(world.ActiveScene().name, "Sandbox");

    // Things move, collide, animate, sound and show text.
    eng::Node* ball = world.Find("Ball");
    ASSERT_NE(ball, nullptr);
    EXPECT_GT(ball->Position().y, -3.6f);  // resting on the ground or above it, never through it
    EXPECT_EQ(world.Find("StarRig")->GetComponent<eng::Animator>()->CurrentStateName(), "Bob");
    EXPECT_TRUE(world.Find("/Sounds/Music")->GetComponent<eng::AudioSource>()->IsPlaying());
    // The text compared with means "0 jumps", so the label must have been updated since.
    EXPECT_NE(world.Find("/Canvas/Status")->GetComponent<eng::Label>()->text, "ジャンプ 0 回");

    const std::string path = (std::filesystem::temp_directory_path() / "kz_sandbox_test.png").string();
    ASSERT_TRUE(host.Renderer().SaveScreenshot(path, &error)) << error;
    SDL_Surface* png = IMG_Load(path.c_str());
    ASSERT_NE(png, nullptr);
    // The loop below reads four bytes a pixel, so the picture is converted whatever format the PNG
    // was decoded to.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
    std::set<uint32_t> colours;
    // Every fourth pixel in both directions is enough to count colours. Rows are stepped by pitch,
    // since SDL may pad them beyond four bytes times the width.
    for (int y = 0; y < rgba->h; y += 4)
        for (int x = 0; x < rgba->w; x += 4)
            colours.insert(*reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4));
    EXPECT_EQ(rgba->w, 1136);
    EXPECT_GT(colours.size(), 200u);  // a gradient sky, art and text: far from blank
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(png);
    std::filesystem::remove(path);
}

TEST(Sandbox, TheButtonSpinsTheStarAndThrowsSparks) {
    kz::GameHost host(Headless());
    std::string error;
    ASSERT_TRUE(host.Open(error)) << error;
    host.Start("Sandbox");
    host.Frames(2);
    eng::World& world = host.World();
    // The button sits at the bottom centre of the 1136 × 640 screen.
    host.Input().InjectPress({568, 580});
    // A frame runs between press and release, so the two reach the button as separate events.
    host.Frames(1);
    host.Input().InjectRelease({568, 580});
    host.Frames(2);
    EXPECT_EQ(world.Find("StarRig")->GetComponent<eng::Animator>()->CurrentStateName(), "Spin");
    EXPECT_GT(world.Find("StarRig/Sparks")->GetComponent<eng::ParticleSystem>()->ParticleCount(), 0);
    EXPECT_TRUE(world.Find("/Sounds/Chime")->GetComponent<eng::AudioSource>()->IsPlaying());
}

}  // namespace
