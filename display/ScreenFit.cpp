/*
 * Turns a screen size into the factors and rectangles that the fitting components apply. The
 * functions divide by width and height, so both must be above zero; ScreenFitter::FitNow checks
 * this before it calls Fit.
 */
#include "display/ScreenFit.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Trace.h"
#include "engine/render/Renderer.h"

namespace kz {

eng::Vec2 ScreenSize(const eng::World& world) {
    if (const auto* renderer = world.GetSystem<eng::Renderer>()) return renderer->OutputSize();
    return {1136, 640};
}

float BattleCameraFactor(eng::Vec2 screen) { return kFitAspect / (screen.x / screen.y); }

// 1920 × 1080 gives 0.5625 and so 1; 1024 × 768 gives 0.75 and so 0.
float CanvasMatchFor(eng::Vec2 screen) { return screen.y / screen.x < kFitInverseAspect ? 1.0f : 0.0f; }

float CoverScale(eng::Vec2 screen) {
    const float r = screen.y / screen.x;
    // The reference screen itself (640 ÷ 1136 is 0.5633803) counts as the reference shape.
    if (std::fabs(r - kFitInverseAspect) < 1e-5f) return 0;
    // The larger ratio is divided by the smaller, so the result exceeds 1 either way: 1024 × 768
    // gives 0.75 ÷ 0.56338 = 1.331.
    if (r > kFitInverseAspect) return r / kFitInverseAspect;
    if (r < kFitInverseAspect) return kFitInverseAspect / r;
    return 0;
}

float PortraitArtFactor(eng::Vec2 screen) {
    if (screen.x / screen.y >= 0.5625f) return 1;
    // 640 × 1280 gives 1136 ÷ 1280 = 0.8875.
    return 1136.0f / (screen.y / (screen.x / 640.0f));
}

eng::RectF CalcAspect(float w, float h, eng::Vec2 screen) {
    // For 9 : 16 on 640 × 1280, a is 0.5 ÷ 0.5625 = 0.889, leaving a bar of 0.056 at each end.
    const float a = (screen.x / screen.y) / (w / h);
    if (a < 1) return {0, (1 - a) / 2, 1, a};  // bars above and below
    return {(1 - 1 / a) / 2, 0, 1 / a, 1};       // bars left and right
}

void TraceFit(std::string_view kind, const eng::Node& node, std::string_view what, float value, eng::Vec2 screen) {
    if (!eng::Trace::Enabled()) return;
    char v[32], s[32];
    std::snprintf(v, sizeof v, "%.4f", value);
    std::snprintf(s, sizeof s, "%dx%d", static_cast<int>(screen.x), static_cast<int>(screen.y));
    eng::Trace::Event("fit", kind, node.Name(), what, v, "screen", s);
}

}  // namespace kz
