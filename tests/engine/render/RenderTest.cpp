#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScrollingQuad.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/time/Random.h"
#include "tests/engine/TestWorld.h"

namespace {

const eng::ComponentRegistry& Registry() {
    static eng::ComponentRegistry r = [] {
        eng::ComponentRegistry reg;
        eng::RegisterRenderComponents(reg);
        return reg;
    }();
    return r;
}

// The renderer outlives the world, as in the program.
struct Scene {
    explicit Scene(int w = 1136, int h = 640) : renderer({.width = w, .height = h, .headless = true}) {
        renderer.Open();
        renderer.KeepFrames(true);  // the tests read what was drawn
        world = std::make_unique<eng::World>(Registry(), eng::WorldSettings{.contentRoot = test::FixtureContent(), .seed = 1});
        world->AddSystem(renderer);
        camNode = &world->CreateNode("camera");
        camera = &camNode->AddComponent<eng::Camera>();
    }
    eng::SpriteRenderer& Sprite(const std::string& name, eng::Vec3 pos, int order = 0) {
        eng::Node& n = world->CreateNode(name);
        n.SetLocalPosition(pos);
        auto& s = n.AddComponent<eng::SpriteRenderer>();
        s.SetSprite(world->GetResources().Load<eng::Sprite>("art/box"));
        s.sortingOrder = order;
        return s;
    }
    eng::Renderer renderer;
    std::unique_ptr<eng::World> world;
    eng::Node* camNode = nullptr;
    eng::Camera* camera = nullptr;
};

TEST(Camera, ScreenAndWorldRoundTripForSeveralAspects) {
    for (auto [w, h] : {std::pair{1136, 640}, {640, 480}, {2400, 1080}, {800, 800}}) {
        Scene s(w, h);
        s.camNode->SetLocalPosition({3, -2, -10});
        s.camera->orthographicSize = 5;
        EXPECT_FLOAT_EQ(s.camera->PixelsPerUnit(), h / 10.0f);
        const eng::Vec2 centre = s.camera->WorldToScreen({3, -2, 0});
        EXPECT_FLOAT_EQ(centre.x, w / 2.0f);
        EXPECT_FLOAT_EQ(centre.y, h / 2.0f);
        for (eng::Vec3 p : {eng::Vec3{0, 0, 0}, eng::Vec3{7.5f, 4.25f, 0}, eng::Vec3{-1, -6, 0}}) {
            const eng::Vec3 back = s.camera->ScreenToWorld(s.camera->WorldToScreen(p));
            EXPECT_NEAR(back.x, p.x, 1e-3f);
            EXPECT_NEAR(back.y, p.y, 1e-3f);
        }
        // A half viewport on the right: its own centre maps to the camera position.
        s.camera->viewport = {0.5f, 0, 0.5f, 1};
        const eng::Vec2 c2 = s.camera->WorldToScreen({3, -2, 0});
        EXPECT_FLOAT_EQ(c2.x, w * 0.75f);
    }
}

TEST(Sprites, RasterisedAtTheirSizeAndDrawnFarToNear) {
    Scene s;
    auto sprite = s.world->GetResources().Load<eng::Sprite>("art/box");
    EXPECT_EQ(sprite->Size(), (eng::Vec2{1, 0.5f}));  // 64 × 32 reference pixels
    EXPECT_EQ(sprite->GetTexture().Width(), 64);
    EXPECT_EQ(sprite->GetTexture().PixelAt(10, 10), 0xFF0000FFu);
    EXPECT_EQ(sprite->GetTexture().PixelAt(50, 10), 0x0000FFFFu);

    auto& nearA = s.Sprite("nearA", {0, 0, 1}, 5);
    auto& farB = s.Sprite("far", {1, 0, 8});
    auto& nearB = s.Sprite("nearB", {2, 0, 1}, -3);
    auto& hidden = s.Sprite("offscreen", {40, 0, 0});
    s.world->Frame(1.0 / 60);
    const auto& cmds = s.renderer.LastFrame().Commands();
    ASSERT_EQ(cmds.size(), 3u);  // the one far off screen is culled
    EXPECT_EQ(cmds[0].tag, farB.Id().index);
    EXPECT_EQ(cmds[1].tag, nearB.Id().index);
    EXPECT_EQ(cmds[2].tag, nearA.Id().index);
    (void)hidden;
    // 1 × 0.5 units at 64 pixels per unit, centred on the node.
    EXPECT_FLOAT_EQ(cmds[2].dst.w, 64);
    EXPECT_FLOAT_EQ(cmds[2].dst.h, 32);
    EXPECT_FLOAT_EQ(cmds[2].dst.x, 568 - 32);
    EXPECT_FLOAT_EQ(cmds[2].dst.y, 320 - 16);
}

TEST(Sprites, ARasterScaleGivesMorePixelsForTheSameSize) {
    // A sprite drawn scaled up (a tweened slash) asks for more pixels; it keeps its world size.
    Scene s;
    auto sharp = s.world->GetResources().Load<eng::Sprite>("art/box_sharp");
    EXPECT_EQ(sharp->Size(), (eng::Vec2{1, 0.5f}));
    EXPECT_EQ(sharp->GetTexture().Width(), 4 * 64);
    EXPECT_EQ(sharp->GetTexture().Height(), 4 * 32);
    EXPECT_EQ(sharp->GetTexture().PixelAt(40, 40), 0xFF0000FFu);
    EXPECT_EQ(sharp->GetTexture().PixelAt(200, 40), 0x0000FFFFu);
}

TEST(Sprites, PivotScaleRotationAndLayersShapeTheCommand) {
    Scene s;
    eng::Node& n = s.world->CreateNode("ball");
    auto& r = n.AddComponent<eng::SpriteRenderer>();
    r.SetSprite(s.world->GetResources().Load<eng::Sprite>("art/ball"));  // 1 × 1 unit, pivot at the bottom
    n.SetLocalScale({-2, 2, 1});
    n.SetLocalZDegrees(90);
    s.world->Frame(1.0 / 60);
    const auto& c = s.renderer.LastFrame().Commands().at(0);
    EXPECT_FLOAT_EQ(c.dst.w, 128);
    EXPECT_TRUE(c.flipX);
    EXPECT_FLOAT_EQ(c.angle, -90);
    // The bottom pivot sits on the node; rotated by 90° the centre lies one unit to the left.
    EXPECT_NEAR(c.dst.x + c.dst.w / 2, 568 - 64, 1e-3f);
    EXPECT_NEAR(c.dst.y + c.dst.h / 2, 320, 1e-3f);

    n.SetLayer(3);
    s.camera->cullingMask = ~(1u << 3);
    s.world->Frame(1.0 / 60);
    EXPECT_TRUE(s.renderer.LastFrame().Commands().empty());
}

// A pass standing in for a canvas: one filled rectangle.
struct FlatPass : eng::RenderPass {
    int PassOrder() const override { return 0; }
    void Build(eng::DrawList& list, eng::Vec2) override { list.Add({.dst = {0, 0, 10, 10}, .color = eng::Color::Black()}); }
};

TEST(Camera, AnOverlayCameraDrawsItsOwnLayersAfterThePasses) {
    Scene s;
    FlatPass pass;
    s.renderer.AddPass(pass);
    const eng::SpriteRenderer& world = s.Sprite("world", {0, 0, 0});
    eng::SpriteRenderer& effect = s.Sprite("effect", {0, 0, -5});  // nearer than the world sprite
    effect.GetNode().SetLayer(1);
    eng::Node& front = s.world->CreateNode("front");
    auto& overlay = front.AddComponent<eng::Camera>();
    overlay.overlay = true;
    overlay.clear = false;
    overlay.cullingMask = 1u << 1;
    for (int frame = 0; frame < 2; ++frame) {  // the second frame reuses the first one's order
        s.world->Frame(1.0 / 60);
        const auto& c = s.renderer.LastFrame().Commands();
        ASSERT_EQ(c.size(), 3u);  // the main camera leaves the overlay's layer out
        EXPECT_EQ(c[0].tag, world.Id().index);
        EXPECT_EQ(c[1].texture, nullptr);  // the pass
        EXPECT_EQ(c[2].tag, effect.Id().index);
    }
    s.renderer.RemovePass(pass);
}

TEST(ScrollingQuad, OffsetSplitsThePictureIntoPiecesThatTile) {
    Scene s;
    eng::Node& n = s.world->CreateNode("strip");
    auto& q = n.AddComponent<eng::ScrollingQuad>();
    q.sprite = {"art/box", s.world->GetResources().Load<eng::Sprite>("art/box")};
    q.size = {4, 1};
    q.SetTextureOffset({0.25f, 0});
    s.world->Frame(1.0 / 60);
    const auto& cmds = s.renderer.LastFrame().Commands();
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_FLOAT_EQ(cmds[0].src.x, 16);   // the picture from a quarter on...
    EXPECT_FLOAT_EQ(cmds[0].dst.w, 192);  // ...fills three quarters of the 256-pixel strip
    EXPECT_FLOAT_EQ(cmds[1].src.w, 16);
    EXPECT_FLOAT_EQ(cmds[1].dst.x, cmds[0].dst.x + 192);
    q.SetTextureOffset({3.0f, 0});  // whole turns are no offset at all
    s.world->Frame(1.0 / 60);
    EXPECT_EQ(s.renderer.LastFrame().Commands().size(), 1u);
}

TEST(Particles, AnEffectWithItsOwnRandomLeavesTheWorldsDrawsAlone) {
    for (const bool own : {false, true}) {
        Scene s;
        eng::Node& n = s.world->CreateNode("fx");
        auto& p = n.AddComponent<eng::ParticleSystem>();
        p.playOnAwake = false;
        p.burst = 10;
        p.ownRandom = own;
        eng::Random fresh(1);  // the world's seed
        p.Play();
        EXPECT_EQ(s.world->GetRandom().NextU32() == fresh.NextU32(), own) << own;
    }
}

TEST(Particles, BurstLivesItsLifeThenTheStopActionSwitchesTheNodeOff) {
    Scene s;
    eng::Node& n = s.world->CreateNode("fx");
    n.SetActive(false);
    auto& p = n.AddComponent<eng::ParticleSystem>();
    p.burst = 10;
    p.rate = 0;
    p.duration = 0.1f;
    p.lifetime = {0.5f, 0.5f};
    p.stopAction = eng::ParticleSystem::StopAction::Disable;
    n.SetActive(true);
    EXPECT_EQ(p.ParticleCount(), 10);
    s.world->Frame(1.0 / 60);
    EXPECT_EQ(s.renderer.LastFrame().Commands().size(), 10u);
    test::Frames(*s.world, 20);
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_TRUE(p.IsAlive());
    test::Frames(*s.world, 20);
    EXPECT_FALSE(p.IsAlive());
    EXPECT_FALSE(n.ActiveSelf());
}

TEST(Screenshot, HeadlessFrameIsWrittenAndShowsTheSprites) {
    Scene s(320, 180);
    s.camera->backgroundColor = {0, 0, 0, 1};
    s.camera->orthographicSize = 1;
    s.Sprite("box", {0, 0, 0});
    s.world->Frame(1.0 / 60);
    const std::string path = (std::filesystem::temp_directory_path() / "kz_render_test.png").string();
    std::string error;
    ASSERT_TRUE(s.renderer.SaveScreenshot(path, &error)) << error;
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_GT(std::filesystem::file_size(path), 100u);
    std::filesystem::remove(path);
}

// A node destroyed at the end of the last frame (after it was drawn) takes its textures with it:
// the picture leaves it out rather than reading what it drew with.
TEST(Screenshot, LeavesOutWhatTheLastFrameDestroyedAfterDrawingIt) {
    Scene s(320, 180);
    s.Sprite("box", {0, 0, 0});
    eng::Node& gone = s.Sprite("box", {0.5f, 0, 0}).GetNode();
    s.world->Frame(1.0 / 60);
    s.world->Destroy(gone);
    s.world->Frame(1.0 / 60);  // drawn, then destroyed
    EXPECT_EQ(s.renderer.LastFrame().Commands().size(), 2u);
    const std::string path = (std::filesystem::temp_directory_path() / "kz_render_destroyed.png").string();
    std::string error;
    ASSERT_TRUE(s.renderer.SaveScreenshot(path, &error)) << error;
    EXPECT_EQ(s.renderer.LastFrame().Commands().size(), 1u);
    std::filesystem::remove(path);
}

TEST(Screenshot, HeadlessFramesAreDrawnOnlyWhileKept) {
    Scene s(320, 180);
    s.renderer.KeepFrames(false);
    s.Sprite("box", {0, 0, 0});
    const std::string path = (std::filesystem::temp_directory_path() / "kz_render_unkept.png").string();
    std::string error;
    // A frame nobody keeps is neither built nor drawn, and there is nothing to take a picture of.
    EXPECT_FALSE(s.renderer.DrawsFrames());
    test::Frames(*s.world, 3);
    EXPECT_EQ(s.renderer.FramesDrawn(), 0u);
    EXPECT_TRUE(s.renderer.LastFrame().Commands().empty());
    EXPECT_FALSE(s.renderer.SaveScreenshot(path, &error));
    EXPECT_NE(error.find("not drawn"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(path));
    // Kept from now on: the next frame is the whole picture, and a frame left unkept clears it.
    s.renderer.KeepFrames(true);
    s.world->Frame(1.0 / 60);
    EXPECT_EQ(s.renderer.FramesDrawn(), 1u);
    EXPECT_EQ(s.renderer.LastFrame().Commands().size(), 1u);
    EXPECT_TRUE(s.renderer.SaveScreenshot(path, &error)) << error;
    std::filesystem::remove(path);
    s.renderer.KeepFrames(false);
    s.world->Frame(1.0 / 60);
    EXPECT_EQ(s.renderer.FramesDrawn(), 1u);
    EXPECT_TRUE(s.renderer.LastFrame().Commands().empty());
}

}  // namespace

namespace {

TEST(SpriteAtlas, FindsSpritesByNameAndNamesTheBrokenEntry) {
    Scene s;
    auto atlas = s.world->GetResources().Load<eng::SpriteAtlas>("art/Shapes");
    EXPECT_EQ(atlas->Count(), 2u);
    ASSERT_NE(atlas->GetSprite("ball"), nullptr);
    EXPECT_EQ(atlas->GetSprite("ball"), s.world->GetResources().Load<eng::Sprite>("art/ball"));  // shared, not copied
    EXPECT_EQ(atlas->GetSprite("nope"), nullptr);
    try {
        s.world->GetResources().Load<eng::SpriteAtlas>("art/BadAtlas");
        FAIL();
    } catch (const eng::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("BadAtlas.json: $.sprites.box: cannot load the sprite"), std::string::npos) << e.what();
    }
}

}  // namespace

namespace {

TEST(Sprites, RasteriseAgainWhenThePixelDensityChanges) {
    Scene s;
    auto sprite = s.world->GetResources().Load<eng::Sprite>("art/box");
    const eng::Texture* tex = &sprite->GetTexture();
    const uint32_t version = tex->Version();
    EXPECT_EQ(tex->Width(), 64);
    eng::Sprite::SetRasterPixelsPerUnit(127);  // a window twice as tall, to the nearest step
    EXPECT_EQ(&sprite->GetTexture(), tex);    // same texture, new pixels: draw lists stay valid
    EXPECT_EQ(tex->Width(), 128);
    EXPECT_EQ(tex->Height(), 64);
    EXPECT_GT(tex->Version(), version);
    EXPECT_EQ(tex->PixelAt(100, 10), 0x0000FFFFu);
    EXPECT_EQ(sprite->Size(), (eng::Vec2{1, 0.5f}));  // world size never changes
    eng::Sprite::SetRasterPixelsPerUnit(64);
}

}  // namespace
