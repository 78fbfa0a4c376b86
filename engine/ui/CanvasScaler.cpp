#include "ui/CanvasScaler.h"

#include <cmath>

namespace eng {

float CanvasScaler::ScaleFor(Vec2 outputSize, Vec2 reference, float match) {
    // A degenerate size (a minimised window) keeps the last sensible layout: unscaled.
    if (outputSize.x <= 0 || outputSize.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
    const float byWidth = std::log(outputSize.x / reference.x);
    const float byHeight = std::log(outputSize.y / reference.y);
    return std::exp(Lerp(byWidth, byHeight, Clamp01(match)));
}

}  // namespace eng
