#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiScene.h"

namespace {

using uitest::RectDef;
using uitest::Scene;

constexpr RectDef kFull{.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}};
constexpr eng::Vec2 kCentre{568, 320};

TEST(UiHit, TopmostTargetWinsAcrossAndInsideCanvases) {
    Scene s;
    auto& low = s.MakeCanvas("low", 0);
    auto& high = s.MakeCanvas("high", 3);
    auto& lowBack = s.Box("lowBack", low.GetNode(), kFull);
    auto& highBack = s.Box("highBack", high.GetNode(), kFull);
    auto& early = s.Box("early", high.GetNode());
    auto& late = s.Box("late", high.GetNode());
    auto& child = s.Box("child", early.GetNode(), {.position = {-40, 0}, .size = {20, 20}});
    auto hitAt = [&](eng::Vec2 p) { return s.ui.Hit(p).graphic; };

    // Higher canvas first; inside it the later sibling lies over the earlier one.
    EXPECT_EQ(hitAt(kCentre), &late);
    EXPECT_EQ(s.ui.Hit(kCentre).canvas, &high);
    // A child is drawn after its parent, but a later sibling of the parent still covers it.
    EXPECT_EQ(hitAt({528, 320}), &late);
    late.raycastTarget = false;
    EXPECT_EQ(hitAt({528, 320}), &child);
    EXPECT_EQ(hitAt(kCentre), &early);
    // Inactive nodes, disabled graphics and plain labels take no touches.
    early.GetNode().SetActive(false);
    s.Rect("caption", high.GetNode(), kFull).AddComponent<eng::Label>().text = "x";
    EXPECT_EQ(hitAt(kCentre), &highBack);
    highBack.SetEnabled(false);
    EXPECT_EQ(hitAt(kCentre), &lowBack);
    highBack.SetEnabled(true);
    // blocksRaycasts false lets touches through the whole subtree, to the canvas below;
    // a transparent group still blocks.
    auto& group = high.GetNode().AddComponent<eng::CanvasGroup>();
    group.alpha = 0;
    EXPECT_EQ(hitAt(kCentre), &highBack);
    group.blocksRaycasts = false;
    EXPECT_EQ(hitAt(kCentre), &lowBack);
    // Equal sort orders: the canvas enabled later is on top. Outside every rect: nothing.
    group.blocksRaycasts = true;
    high.sortOrder = 0;
    EXPECT_EQ(hitAt(kCentre), &highBack);
    low.SetEnabled(false);
    low.SetEnabled(true);
    EXPECT_EQ(hitAt(kCentre), &lowBack);
    lowBack.GetNode().GetComponent<eng::RectTransform>()->sizeDelta = {-1136, -640};
    high.SetEnabled(false);
    EXPECT_FALSE(s.ui.Hit(kCentre));
}

TEST(UiHit, ButtonActsOnAPressReleasedOverItUnlessLockedOrNotInteractable) {
    Scene s;
    auto& canvas = s.MakeCanvas("ui");
    auto& img = s.Box("button", canvas.GetNode(), {.size = {200, 100}});
    auto& button = img.GetNode().AddComponent<eng::Button>();
    // Touches on a child without a button of its own go to the button above it.
    s.Rect("caption", img.GetNode()).AddComponent<eng::Label>().raycastTarget = true;
    int clicks = 0, lockedClicks = 0;
    button.SetOnClick([&] { ++clicks; });
    button.SetOnLockedClick([&] { ++lockedClicks; });

    s.input.InjectPress(kCentre);
    s.Frame();
    EXPECT_TRUE(button.IsPressed());
    EXPECT_EQ(img.Tint(), button.pressedColor);
    s.input.InjectRelease(kCentre);
    s.Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(img.Tint(), button.normalColor);

    s.Tap(kCentre, {10, 10});  // slid off before release
    s.Tap({10, 10}, kCentre);  // went down elsewhere
    EXPECT_EQ(clicks, 1);

    button.locked = true;
    s.Tap(kCentre);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(lockedClicks, 1);
    button.locked = false;

    button.interactable = false;
    s.Tap(kCentre);
    EXPECT_EQ(img.Tint(), button.disabledColor);
    button.interactable = true;
    auto& group = canvas.GetNode().AddComponent<eng::CanvasGroup>();
    group.interactable = false;
    s.Tap(kCentre);
    EXPECT_EQ(clicks, 1);
    group.interactable = true;

    // Touches arrive in window pixels: with two output pixels per window pixel, half the place.
    s.ui.SetPointerScale(2);
    s.Tap({284, 160});
    EXPECT_EQ(clicks, 2);
}

TEST(UiHit, PointerHandlerHearsDownUpAndClickAndAPanelAboveBlocksIt) {
    Scene s;
    auto& canvas = s.MakeCanvas("run");
    auto& area = s.Box("touchArea", canvas.GetNode(), kFull);
    area.color.a = 0;  // invisible, still a target
    auto& handler = area.GetNode().AddComponent<eng::PointerHandler>();
    std::string log;
    handler.SetOnDown([&] { log += "down "; });
    handler.SetOnUp([&] { log += "up "; });
    handler.SetOnClick([&] { log += "click "; });
    // Not silenced by a non-interactable group (only buttons and sliders are).
    canvas.GetNode().AddComponent<eng::CanvasGroup>().interactable = false;

    s.Tap(kCentre);
    EXPECT_EQ(log, "down up click ");
    log.clear();
    // Released over a panel on top: the release still reaches the handler, but it is no click.
    auto& panel = s.Box("panel", canvas.GetNode(), {.position = {300, 0}, .size = {100, 100}});
    s.Tap(kCentre, {868, 320});
    EXPECT_EQ(log, "down up ");
    log.clear();
    s.Tap({868, 320});
    EXPECT_EQ(log, "");
    EXPECT_TRUE(s.ui.PointerOverUi());
    // Down and up in one frame.
    panel.GetNode().SetActive(false);
    s.input.InjectPress(kCentre);
    s.input.InjectRelease(kCentre);
    s.Frame();
    EXPECT_EQ(log, "down up click ");
}

TEST(Slider, DraggingSetsTheValueAndMovesFillAndHandle) {
    Scene s;
    auto& canvas = s.MakeCanvas("ui");
    eng::Node& node = s.Rect("volume", canvas.GetNode(), {.size = {400, 40}});  // x 368 .. 768
    auto& slider = node.AddComponent<eng::Slider>();
    s.Box("track", node, kFull);
    eng::Node& fillArea = s.Rect("Fill Area", node, {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {-200, 0}});
    s.Box("Fill", fillArea, kFull);  // the fill area is the middle 200 pixels: 468 .. 668
    slider.fillPath = "Fill Area/Fill";
    slider.minValue = 0;
    slider.maxValue = 10;
    slider.wholeNumbers = true;
    std::vector<float> changes;
    slider.SetOnValueChanged([&](float v) { changes.push_back(v); });
    s.Frame();

    s.input.InjectPress({518, 320});  // a quarter along the fill area
    s.Frame();
    EXPECT_FLOAT_EQ(slider.value, 3);  // 2.5 rounded
    s.input.InjectMove({700, 330});   // beyond the end: clamped
    s.Frame();
    s.input.InjectRelease({700, 330});
    s.Frame();
    EXPECT_EQ(changes, (std::vector<float>{3, 10}));
    EXPECT_FLOAT_EQ(slider.FillRect()->anchorMax.x, 1);

    slider.SetValueWithoutNotify(5);
    s.Frame();
    EXPECT_FLOAT_EQ(slider.FillRect()->anchorMax.x, 0.5f);
    EXPECT_EQ(changes.size(), 2u);

    slider.handlePath = "Missing/Handle";
    EXPECT_THROW(slider.HandleRect(), eng::ContentError);
}

}  // namespace
