// Fitting cameras, canvases and pictures to the window's shape, on creation and after a resize.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "display/CustomGraphicRaycaster.h"
#include "display/ScreenFit.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ScrollingQuad.h"
#include "engine/render/SpriteRenderer.h"
#include "world/GroundObjScript.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "player/Jumper.h"
#include "run/LevelManager.h"
#include "run/RunGameManagerScript.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/CanvasScaler.h"
#include "tests/screens/ScreenKit.h"

namespace kz {
namespace {

struct FitCase {
    float w, h;
    float camera;  // run camera size multiplier
    float match;   // canvas match
    float cover;   // cover scale s (0: the reference shape, left alone)
    float portrait;
};

TEST(ScreenFit, EachRuleAtTheShapesThatMatter) {
    const FitCase cases[] = {
        {1136, 640, 1.0f, 0, 0, 1},
        {2436, 1125, 0.8197f, 1, 1.2199f, 1},
        {1024, 768, 1.33125f, 0, 1.33125f, 1},
        {1920, 1080, 0.99844f, 1, 1.00156f, 1},
        {640, 1136, 3.1509f, 0, 3.1509f, 1},
        {600, 1400, 4.1417f, 0, 4.1417f, 0.7608f},  // narrower than 9 : 16
    };
    for (const FitCase& c : cases) {
        const eng::Vec2 s{c.w, c.h};
        EXPECT_NEAR(BattleCameraFactor(s), c.camera, 1e-3) << c.w << "x" << c.h;
        EXPECT_EQ(CanvasMatchFor(s), c.match) << c.w << "x" << c.h;
        EXPECT_NEAR(CoverScale(s), c.cover, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(PortraitArtFactor(s), c.portrait, 1e-3) << c.w << "x" << c.h;
    }
}

TEST(ScreenFit, CalcAspectCentresTheShapeWithBars) {
    const eng::RectF wide = CalcAspect(9, 16, {1920, 1080});
    EXPECT_NEAR(wide.x, 0.342f, 1e-3);
    EXPECT_EQ(wide.y, 0);
    EXPECT_NEAR(wide.w, 0.316f, 1e-3);
    EXPECT_EQ(wide.h, 1);
    const eng::RectF tall = CalcAspect(16, 9, {1080, 1920});
    EXPECT_EQ(tall.x, 0);
    EXPECT_NEAR(tall.y, 0.342f, 1e-3);
    EXPECT_NEAR(tall.h, 0.316f, 1e-3);
}

class ScreenRefit : public test::ScreenGame {};

TEST_F(ScreenRefit, AResizeFitsTheTitleAgainAndBackWithoutCompounding) {
    Open();
    Show("TitleScene");
    const auto* scaler = World().Find("Canvas")->GetComponent<eng::CanvasScaler>();
    eng::Node* backdrop = World().Find("/Backdrop");
    EXPECT_EQ(scaler->matchWidthOrHeight, 0);
    EXPECT_EQ(backdrop->LocalScale().x, 1);
    for (int round = 0; round < 2; ++round) {
        host->Input().InjectResize(2560, 1080);
        host->Frames(2);
        EXPECT_EQ(scaler->matchWidthOrHeight, 1);
        EXPECT_NEAR(backdrop->LocalScale().x, 1.3454f, 1e-3);
        host->Input().InjectResize(1136, 640);
        host->Frames(2);
        EXPECT_EQ(scaler->matchWidthOrHeight, 0);
        EXPECT_EQ(backdrop->LocalScale().x, 1);
    }
    EXPECT_EQ(test::TraceLines::Count("fit canvas=Canvas match=1.0000 screen=2560x1080"), 2);
}

}  // namespace
}  // namespace kz

namespace kz {
namespace {

TEST_F(ScreenRefit, NarrowingTheWindowDuringARunKeepsTheGirlOnScreen) {
    Open();
    Show("MainScene");
    host->Frames(200);  // past the opening zoom
    RunGameManagerScript* run = RunGameManagerScript::Instance();
    ASSERT_NE(run, nullptr);
    const eng::Camera* camera = run->MainCamera.Get();
    const float wide = camera->OrthographicSize();
    for (const auto [w, h] : {std::pair{640, 1136}, std::pair{800, 600}, std::pair{3440, 1440}, std::pair{1136, 640}}) {
        host->Input().InjectResize(w, h);
        host->Frames(2);
        const Jumper* girl = run->CurrentPlayableCharacters();
        ASSERT_NE(girl, nullptr);
        const eng::Vec2 at = camera->WorldToScreen(girl->GetNode().Position());
        EXPECT_GT(at.x, 0) << w << "x" << h;
        EXPECT_LT(at.x, static_cast<float>(w) / 3) << w << "x" << h;
        // The world's width stays that of the reference screen on screens narrower than it.
        const float expected = wide * std::max(1.0f, 1.775f / (static_cast<float>(w) / static_cast<float>(h)));
        EXPECT_NEAR(camera->OrthographicSize(), expected, 1e-3) << w << "x" << h;
        // She is lost only beyond what the new shape shows (9 units each side, more on wider screens).
        const float k = std::max(1.0f, static_cast<float>(w) / static_cast<float>(h) / 1.775f);
        EXPECT_NEAR(LevelManager::Instance()->DeathBounds.extents.x, 9 * k, 1e-4) << w << "x" << h;
    }
}

}  // namespace
}  // namespace kz

namespace kz {
namespace {

TEST_F(ScreenRefit, ATapPlaysTheTapEffectAtTheTouchPoint) {
    Open(1920, 1080);
    Show("TitleScene");
    const auto* camera = World().Find("FrontCamera")->GetComponent<eng::Camera>();
    const auto* effect = World().Find("TapEffect")->GetComponent<eng::ParticleSystem>();
    EXPECT_FALSE(effect->IsPlaying());
    const eng::Vec2 at{1500, 300};
    host->Input().InjectPress(at);
    host->Frames(1);
    const eng::Vec3 expected = camera->ScreenToWorld(at);
    const eng::Vec3 p = effect->GetNode().Position();
    EXPECT_NEAR(p.x, expected.x, 1e-4);
    EXPECT_NEAR(p.y, expected.y, 1e-4);
    EXPECT_EQ(p.z, -4);
    EXPECT_TRUE(effect->IsAlive());
}

}  // namespace
}  // namespace kz

namespace kz {
namespace {

TEST_F(ScreenRefit, AHitTestersPriorityDecidesWhichOverlappingCanvasIsTouchedFirst) {
    Open();
    Show("TitleScene");
    const auto& ui = *World().GetSystem<eng::UiSystem>();
    const eng::Vec2 middle{568, 320};
    // An open dialog covers the title: the dialog canvas (sort order 10) takes the touch.
    World().Instantiate(*World().GetResources().Load<eng::Template>("Dialogs/OKDialog"), World().Find("DialogCanvas"));
    host->Frames(1);
    ASSERT_TRUE(ui.Hit(middle));
    EXPECT_EQ(ui.Hit(middle).canvas->GetNode().Name(), "DialogCanvas");
    auto& raycaster = World().Find("Canvas")->AddComponent<CustomGraphicRaycaster>();
    raycaster.priority = 20;
    raycaster.Awake();  // as made from a layout with that priority
    EXPECT_EQ(ui.Hit(middle).canvas->GetNode().Name(), "Canvas");
}

}  // namespace
}  // namespace kz

namespace kz {
namespace {

// What the run camera shows, in world units.
struct View {
    float left, right, bottom, top;
};

View Shown(const eng::Camera& camera) {
    const eng::Vec3 c = camera.GetNode().Position();
    const float h = camera.OrthographicSize(), w = h * camera.Aspect();
    return {c.x - w, c.x + w, c.y - h, c.y + h};
}

struct BandCase {
    int w, h;
    int fromW = 0, fromH = 0;  // opened at this shape and resized mid-run (0: opened at w × h)
};

// Under every piece of ground on screen the fill reaches the bottom edge, the stage background
// covers the whole view and the HUD lies inside the window, at every window shape and after a
// live resize; worked out from the camera and the content's bounds.
TEST_F(ScreenRefit, NoBandBelowTheGroundOrBesideTheBackgroundAndNoClippedHudAtAnyShape) {
    const BandCase cases[] = {
        {800, 600},   {1024, 768},  {1280, 1024}, {1136, 640}, {1920, 1080},
        {2560, 1080}, {3440, 1440}, {640, 1136},  {640, 1136, 1136, 640}, {3440, 1440, 800, 600},
    };
    for (const BandCase& c : cases) {
        const std::string shape = std::to_string(c.w) + "x" + std::to_string(c.h) + (c.fromW ? " resized" : "");
        Open(c.fromW ? c.fromW : c.w, c.fromW ? c.fromH : c.h);
        Show("MainScene");
        host->Frames(150);  // past the opening zoom
        if (c.fromW) {
            host->Input().InjectResize(c.w, c.h);
            host->Frames(2);
        }
        RunGameManagerScript* run = RunGameManagerScript::Instance();
        ASSERT_NE(run, nullptr) << shape;
        const View v = Shown(*run->MainCamera.Get());

        std::vector<eng::Bounds> fill;
        std::vector<eng::Node*> sprites;
        World().FindAllWithTag("GroundSpriteTag", sprites);
        for (eng::Node* n : sprites)
            if (const auto* g = n->GetComponent<GroundObjScript>(); g && g->GroundKind == EN_GROUND_KIND::NAIBU)
                fill.push_back(n->GetComponent<eng::SpriteRenderer>()->WorldBounds());
        std::vector<eng::BoxCollider*> boxes;
        World().FindObjectsOfType(boxes);
        int pieces = 0;
        for (const eng::BoxCollider* box : boxes) {
            if (!box->GetNode().Name().starts_with("Solid")) continue;  // floating and falling floors have no fill
            const float x0 = std::max(box->GetNode().Position().x - box->size.x / 2, v.left);
            const float x1 = std::min(box->GetNode().Position().x + box->size.x / 2, v.right);
            if (x0 >= x1) continue;
            ++pieces;
            for (float x = x0 + 0.05f; x < x1 - 0.05f; x += 0.25f) {
                const bool filled = std::any_of(fill.begin(), fill.end(), [&](const eng::Bounds& b) {
                    return std::fabs(x - b.center.x) <= b.extents.x && b.center.y - b.extents.y <= v.bottom;
                });
                ASSERT_TRUE(filled) << shape << ": no fill reaches the bottom edge at x " << x;
            }
        }
        EXPECT_GT(pieces, 0) << shape;

        const eng::Bounds back = World().Find("Background/Back")->GetComponent<eng::ScrollingQuad>()->WorldBounds();
        EXPECT_LE(back.center.x - back.extents.x, v.left) << shape;
        EXPECT_GE(back.center.x + back.extents.x, v.right) << shape;
        EXPECT_LE(back.center.y - back.extents.y, v.bottom) << shape;
        EXPECT_GE(back.center.y + back.extents.y, v.top) << shape;

        for (const char* hud : {"UICanvas/Hearts", "UICanvas/Score", "UICanvas/AreaGauge", "UICanvas/PauseButton"}) {
            const eng::RectF r = World().Find(hud)->GetComponent<eng::RectTransform>()->PixelRect();
            const float px = 0.01f;  // rounding
            EXPECT_GE(r.x, -px) << shape << " " << hud;
            EXPECT_GE(r.y, -px) << shape << " " << hud;
            EXPECT_LE(r.x + r.w, static_cast<float>(c.w) + px) << shape << " " << hud;
            EXPECT_LE(r.y + r.h, static_cast<float>(c.h) + px) << shape << " " << hud;
        }
        host.reset();
    }
}

}  // namespace
}  // namespace kz

namespace kz {
namespace {

// The sparkle comes from the front camera, which draws after every canvas: on the title under an
// open dialog, on the run screen and on the result screen a tap's sparkle is the last thing drawn.
TEST_F(ScreenRefit, TheTapEffectDrawsOverTheInterfaceOnEveryScreen) {
    Open();
    host->Renderer().KeepFrames(true);
    Show("TitleScene");
    const eng::Handle<eng::ParticleSystem> kept(World().Find("TapEffect")->GetComponent<eng::ParticleSystem>());
    auto tap = [&](const char* where) {
        const eng::Vec2 at{560, 330};
        host->Input().InjectPress(at);
        host->Frames(2);
        host->Input().InjectRelease(at);
        ASSERT_TRUE(kept) << where << ": the effect lives on from screen to screen";
        const int n = kept->ParticleCount();
        ASSERT_GT(n, 0) << where;
        const auto& commands = host->Renderer().LastFrame().Commands();
        ASSERT_GT(static_cast<int>(commands.size()), n) << where;
        for (size_t i = commands.size() - static_cast<size_t>(n); i < commands.size(); ++i)
            EXPECT_EQ(commands[i].tag, kept->Id().index) << where << ": command " << i << " of " << commands.size();
        host->Frames(40);  // the sparkle dies out
    };
    ASSERT_TRUE(Click("/Canvas/MenuButton"));
    host->Frames(40);
    tap("title with the settings dialog");
    Back();
    Data().GameData.TutorialSt = -1;  // past the first runs' stories, which pause the run
    ASSERT_TRUE(Click("/Canvas/TouchArea"));
    ASSERT_TRUE(UntilScene("MainScene"));
    host->Frames(150);
    tap("run");
    ASSERT_TRUE(UntilScene("ResultScene", 3000));
    host->Frames(60);
    tap("result");
}

}  // namespace
}  // namespace kz
