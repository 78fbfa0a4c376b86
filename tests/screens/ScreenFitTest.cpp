// Fitting cameras, canvases and pictures to the window's shape, on creation and after a resize.
#include <gtest/gtest.h>

#include <cmath>

#include "display/CustomGraphicRaycaster.h"
#include "display/ScreenFit.h"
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
    const auto* camera = World().Find("Main Camera")->GetComponent<eng::Camera>();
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
