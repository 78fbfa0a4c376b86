#pragma once
// Screen fitting: the screens are laid out for 1136 × 640 (aspect 1.775, height over width
// 0.56338); these are the rules that adapt cameras, canvases and pictures to other shapes, as pure
// functions of the screen's width and height in pixels. The components that apply them do so when
// their node is made and again whenever the window's size changes.
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace eng {
class Node;
class World;
}

namespace kz {

inline constexpr float kFitAspect = 1.775f;         // width over height of the reference screen
inline constexpr float kFitInverseAspect = 0.56338f;  // its height over width

/// The output's size in pixels now (the reference screen when there is no renderer).
eng::Vec2 ScreenSize(const eng::World& world);

/// The run camera's size multiplier: the visible world width stays that of a 1.775 : 1 screen.
float BattleCameraFactor(eng::Vec2 screen);
/// The canvas scaler's match: 1 (match height) on screens wider than the reference, else 0.
float CanvasMatchFor(eng::Vec2 screen);
/// The cover scale s (the aspect mismatch), or 0 when the screen has the reference shape exactly.
float CoverScale(eng::Vec2 screen);
/// Portrait artwork's scale multiplier: 1136 W ÷ (640 H) on screens narrower than 9 : 16, else 1.
float PortraitArtFactor(eng::Vec2 screen);
/// The viewport (fractions from the bottom left) that shows a w : h picture whole and centred.
eng::RectF CalcAspect(float w, float h, eng::Vec2 screen);

/// `fit KIND=NAME WHAT=VALUE screen=WxH` on the trace (KIND camera, canvas or node).
void TraceFit(std::string_view kind, const eng::Node& node, std::string_view what, float value, eng::Vec2 screen);

}  // namespace kz
