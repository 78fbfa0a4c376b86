#pragma once
// Screen points of a reference screen (1136 × 640 unless told) and the output's pixels. A point
// lands where a touch at the same spot of the screen lands: at the same fraction of the output's
// width and of its height, whatever the output's size or shape (as a finger's position is a
// fraction of the window). Worked in double, so pixels → points → pixels gives the same float.
#include "core/Math.h"

namespace eng {

struct ScreenPoint {
    double x = 0, y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

struct ReferenceScreen {
    Vec2 size{1136, 640};

    Vec2 ToPixels(ScreenPoint p, Vec2 output) const {
        const Vec2 o = Usable(output);
        return {static_cast<float>(p.x * o.x / size.x), static_cast<float>(p.y * o.y / size.y)};
    }
    ScreenPoint ToPoints(Vec2 pixels, Vec2 output) const {
        const Vec2 o = Usable(output);
        return {static_cast<double>(pixels.x) * size.x / o.x, static_cast<double>(pixels.y) * size.y / o.y};
    }

private:
    // A degenerate output (a minimised window) counts as the reference screen itself.
    Vec2 Usable(Vec2 output) const { return output.x > 0 && output.y > 0 ? output : size; }
};

}  // namespace eng
