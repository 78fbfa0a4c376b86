/*
 * Builds small node trees and checks where they end up: canvas scale, rects, draw commands, and
 * components loaded from a template. Canvas rects are in reference units from the bottom-left with
 * y up, while pixel rects and commands are in output pixels from the top-left with y down, so
 * expected values are flipped between the two. The RectTransform tests run no frame: a rect read
 * right after a change must already reflect it. The tests that read commands, or what a slider has
 * placed, run a frame first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiScene.h"

namespace {

using uitest::RectDef;
using uitest::Scene;

// The tolerance is absolute, a thousandth of a unit, enough for the float rounding that scaling
// and anchoring bring in.
void ExpectRect(const eng::RectF& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.w, w, 1e-3f);
    EXPECT_NEAR(r.h, h, 1e-3f);
}

TEST(CanvasScaler, ScaleMatchesWidthHeightOrBetweenOnALogScale) {
    struct Row {
        int w, h;
        float match, expected;
    };
    // Expected is (w / 1136)^(1 - match) * (h / 640)^match. For 800 x 600 at 0.25 that is about
    // 0.756; a straight weighted average would give about 0.763, which the tolerance of 1e-4
    // rejects.
    const Row rows[] = {
        {1136, 640, 0, 1},
        {1136, 640, 1, 1},
        {2272, 1280, 0.5f, 2},
        {1920, 1080, 0, 1920.0f / 1136},
        {1920, 1080, 1, 1080.0f / 640},
        {1920, 1080, 0.5f, std::sqrt(1920.0f / 1136 * 1080.0f / 640)},
        {800, 600, 0.25f, std::pow(800.0f / 1136, 0.75f) * std::pow(600.0f / 640, 0.25f)},
        {2400, 1080, 1, 1.6875f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h) + " match " + std::to_string(r.match));
        Scene s(r.w, r.h);
        auto& canvas = s.MakeCanvas("ui", 0, true, r.match);
        const eng::CanvasMapping m = canvas.Mapping();
        EXPECT_NEAR(m.scaleFactor, r.expected, 1e-4f);
        // The canvas is the output in reference units.
        EXPECT_NEAR(m.CanvasSize().x * m.scaleFactor, static_cast<float>(r.w), 1e-2f);
        EXPECT_NEAR(m.CanvasSize().y * m.scaleFactor, static_cast<float>(r.h), 1e-2f);
    }
    // Degenerate outputs keep a usable scale.
    EXPECT_FLOAT_EQ(eng::CanvasScaler::ScaleFor({0, 0}, {1136, 640}, 0.5f), 1);
}

TEST(RectTransform, AnchoredRectsFollowTheirCornerOnAScaledCanvas) {
    Scene s(2272, 1280);  // scale 2: the canvas is 1136 × 640 units
    auto& canvas = s.MakeCanvas("ui");
    // Pinned to the bottom-right corner, pivot there too, nudged left and up.
    eng::Node& n = s.Rect("corner", canvas.GetNode(), {.anchorMin = {1, 0}, .anchorMax = {1, 0}, .pivot = {1, 0},
                                                       .position = {-10, 20}, .size = {100, 50}});
    const auto& rt = *n.GetComponent<eng::RectTransform>();
    // The anchor corner is at 1136, 0 and the position moves the pivot to 1126, 20. The pivot is
    // the rect's bottom-right, so it spans x 1026 to 1126 and y 20 to 70.
    ExpectRect(rt.CanvasRect(), 1026, 20, 100, 50);
    // Twice the canvas rect, with y flipped: its top edge at 70 units is 140 pixels above the
    // bottom, hence 1280 - 140.
    ExpectRect(rt.PixelRect(), 2052, 1280 - 140, 200, 100);
    const auto c = rt.GetWorldCorners();  // bottom-left, top-left, top-right, bottom-right
    EXPECT_EQ(c[0], (eng::Vec2{2052, 1240}));
    EXPECT_EQ(c[1], (eng::Vec2{2052, 1140}));
    EXPECT_EQ(c[2], (eng::Vec2{2252, 1140}));
    EXPECT_EQ(c[3], (eng::Vec2{2252, 1240}));
    // The local rect is around the pivot.
    ExpectRect(rt.Rect(), -100, 0, 100, 50);
}

TEST(RectTransform, StretchedRectsInsetFromTheirParentAndNestWithScale) {
    Scene s;
    auto& canvas = s.MakeCanvas("ui");
    eng::Node& panel = s.Rect("panel", canvas.GetNode(), {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {-40, -20}});
    // Between spread anchors the size is added to the parent's: 1136 - 40 by 640 - 20. The centre
    // pivot splits the inset evenly, 20 left and right, 10 above and below.
    ExpectRect(panel.GetComponent<eng::RectTransform>()->CanvasRect(), 20, 10, 1096, 620);
    // Pivot top-left: the size delta now comes off the right and the bottom, and the position
    // moves from the top-left corner of the anchors.
    panel.GetComponent<eng::RectTransform>()->pivot = {0, 1};
    panel.GetComponent<eng::RectTransform>()->anchoredPosition = {5, -5};
    // The pivot goes from the top-left corner at 0, 640 to 5, 635, and the rect hangs 620 down
    // from there, to y 15.
    ExpectRect(panel.GetComponent<eng::RectTransform>()->CanvasRect(), 5, 15, 1096, 620);

    // A plain node in between passes the rect through; a scaled node scales its subtree about its pivot.
    eng::Node& group = s.world->CreateNode("plain", &panel);
    eng::Node& box = s.Rect("box", group, {.anchorMin = {0, 0}, .anchorMax = {0.5f, 1}, .pivot = {0, 0}, .size = {0, 0}});
    // Half the panel's width, 1096 / 2, and all of its height.
    ExpectRect(box.GetComponent<eng::RectTransform>()->CanvasRect(), 5, 15, 548, 620);
    eng::Node& dot = s.Rect("dot", box, {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {0, 0}, .size = {10, 10}});
    box.SetLocalScale({0.5f, 2, 1});
    ExpectRect(box.GetComponent<eng::RectTransform>()->CanvasRect(), 5, 15, 274, 1240);
    // The dot's corner sits on the scaled box's top-right corner, and its own 10 x 10 is scaled
    // too, to 5 x 20.
    ExpectRect(dot.GetComponent<eng::RectTransform>()->CanvasRect(), 5 + 274, 15 + 1240, 5, 20);
    // The node's local position adds to the anchored position (position tweens move UI).
    box.SetLocalPosition({10, 0, 0});
    // 279 + 10: the box's move counts in its parent's units and is not halved by the box's own
    // scale.
    EXPECT_NEAR(dot.GetComponent<eng::RectTransform>()->CanvasRect().x, 289, 1e-3f);
}

TEST(Canvas, DrawsInHierarchyOrderByCanvasOrderWithGroupAlpha) {
    Scene s;
    auto& top = s.MakeCanvas("top", 5);
    auto& bottom = s.MakeCanvas("bottom", -1);
    auto& back = s.Box("back", top.GetNode());
    eng::Node& first = s.Rect("first", top.GetNode());
    auto& firstImg = first.AddComponent<eng::Image>();
    auto& grandchild = s.Box("grandchild", first);
    auto& second = s.Box("second", top.GetNode());
    auto& below = s.Box("below", bottom.GetNode());
    auto& hidden = s.Box("hidden", top.GetNode());
    hidden.GetNode().SetActive(false);
    auto& off = s.Box("off", top.GetNode());
    off.SetEnabled(false);

    first.AddComponent<eng::CanvasGroup>().alpha = 0.5f;
    grandchild.color = {1, 0, 0, 0.8f};
    s.Frame();
    const auto& cmds = s.renderer.LastFrame().Commands();
    // Lower canvas first, then depth first within a canvas: first's grandchild comes before its
    // sibling second. The inactive and the disabled box add no command.
    ASSERT_EQ(cmds.size(), 5u);
    const eng::Component* expected[] = {&below, &back, &firstImg, &grandchild, &second};
    // A command's tag is the id index of the component that issued it, which tells apart
    // rectangles that otherwise look alike.
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(cmds[i].tag, expected[i]->Id().index) << i;
    // The group's alpha covers the image on its own node as well as those below: 1 * 0.5 here, 0.8
    // * 0.5 for the grandchild.
    EXPECT_NEAR(cmds[2].color.a, 0.5f, 1e-6f);
    EXPECT_NEAR(cmds[3].color.a, 0.4f, 1e-6f);
    EXPECT_EQ(cmds[3].texture, nullptr);  // no sprite: a plain rectangle
    ExpectRect(cmds[3].dst, 568 - 50, 320 - 50, 100, 100);

    // A disabled canvas leaves the renderer; a group at alpha 0 draws nothing below it.
    bottom.SetEnabled(false);
    first.GetComponent<eng::CanvasGroup>()->SetAlpha(0);
    s.Frame();
    // Only back and second remain: below went with its canvas, and first and its grandchild are
    // left out altogether, not drawn at alpha 0.
    ASSERT_EQ(s.renderer.LastFrame().Size(), 2u);
    EXPECT_EQ(s.renderer.LastFrame().Commands()[1].tag, second.Id().index);
}

TEST(Image, FillAmountAndPreserveAspectShapeTheCommand) {
    Scene s;
    auto& canvas = s.MakeCanvas("ui");
    auto sprite = s.world->GetResources().Load<eng::Sprite>("art/box");  // 64 × 32
    auto& gauge = s.Box("gauge", canvas.GetNode(), {.size = {200, 40}});
    gauge.SetSprite(sprite);
    gauge.fillAmount = 0.25f;
    // With the pivot at its bottom middle the rect stands on the centre, pixels 220 to 320 in y.
    auto& icon = s.Box("icon", canvas.GetNode(), {.pivot = {0.5f, 0}, .size = {100, 100}});
    icon.SetSprite(sprite);
    icon.preserveAspect = true;
    s.Frame();
    const auto& cmds = s.renderer.LastFrame().Commands();
    ASSERT_EQ(cmds.size(), 2u);
    // The full gauge would span x 468 to 668; a quarter of it is 50, kept at the left end.
    ExpectRect(cmds[0].dst, 468, 300, 50, 40);
    // The source is cut by the same share, 64 * 0.25 = 16, so the picture is cropped and not
    // squeezed.
    ExpectRect(cmds[0].src, 0, 0, 16, 32);
    // 2:1 in a square, the spare height above the bottom pivot.
    ExpectRect(cmds[1].dst, 518, 320 - 50, 100, 50);
}

TEST(UiTemplate, ComponentsLoadFromContentByName) {
    Scene s;
    auto tpl = s.world->GetResources().Load<eng::Template>("ui/Menu");
    eng::Node& menu = s.world->Instantiate(*tpl);
    // The slider checks at the end need this frame to have run. The expected values below mirror
    // the ui/Menu content and have to change along with it.
    s.Frame();
    EXPECT_EQ(menu.GetComponent<eng::Canvas>()->sortOrder, 5);
    EXPECT_FLOAT_EQ(menu.GetComponent<eng::CanvasScaler>()->matchWidthOrHeight, 1);
    EXPECT_FLOAT_EQ(menu.Find("Panel")->GetComponent<eng::CanvasGroup>()->alpha, 0.5f);
    auto* play = menu.Find("Panel/Play")->GetComponent<eng::Button>();
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(play->locked);
    // The button's target has to be the icon of this very instance, so the pointers are compared.
    EXPECT_EQ(play->targetGraphic.Get(), menu.Find("Panel/Play/Icon")->GetComponent<eng::Image>());
    auto* label = menu.Find("Panel/Play/Text")->GetComponent<eng::Label>();
    EXPECT_EQ(label->text, "<b>はじめる</b>");
    EXPECT_EQ(label->alignment, eng::TextAnchor::MiddleCenter);
    auto* icon = menu.Find("Panel/Play/Icon")->GetComponent<eng::Image>();
    EXPECT_EQ(icon->sprite.path, "art/box");
    // The slider placed its fill and handle at its value.
    auto* volume = menu.Find("Panel/Volume")->GetComponent<eng::Slider>();
    EXPECT_FLOAT_EQ(volume->value, 0.25f);
    // The fill ends at the value through its upper anchor, while the handle is placed by its
    // anchors, of which the lower one is checked.
    EXPECT_FLOAT_EQ(volume->FillRect()->anchorMax.x, 0.25f);
    EXPECT_FLOAT_EQ(volume->HandleRect()->anchorMin.x, 0.25f);
}

}  // namespace
