#pragma once
// Geometry shared by the UI: a resolved rectangle space, and the mapping of a canvas to output
// pixels.
//
// Canvas units are reference units (1136 × 640 at the reference screen), origin at the canvas'
// bottom-left, y up, as anchors and positions are written. Output pixels have their origin at the
// top-left, y down, as draw commands and touches are.
#include <algorithm>

#include "core/Math.h"
#include "render/DrawList.h"

namespace eng {

/// A UI node's rectangle after layout: its local rect (origin at its pivot, y up) and the
/// mapping from its local space to canvas units (a translation and a scale, no rotation).
struct UiSpace {
    Vec2 origin;         // the pivot, in canvas units
    Vec2 scale{1, 1};    // local units to canvas units
    RectF rect;          // local: x, y is the min corner

    /// The rect in canvas units (x, y is the bottom-left corner).
    RectF CanvasRect() const {
        const float x0 = origin.x + scale.x * rect.x, x1 = origin.x + scale.x * (rect.x + rect.w);
        const float y0 = origin.y + scale.y * rect.y, y1 = origin.y + scale.y * (rect.y + rect.h);
        return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
    }
};

/// How one canvas maps to the output this frame.
struct CanvasMapping {
    float scaleFactor = 1;          // output pixels per canvas unit
    Vec2 outputSize{1136, 640};     // output pixels

    Vec2 CanvasSize() const { return {outputSize.x / scaleFactor, outputSize.y / scaleFactor}; }
    RectF ToPixels(const RectF& canvasRect) const {
        return {canvasRect.x * scaleFactor, outputSize.y - (canvasRect.y + canvasRect.h) * scaleFactor,
                canvasRect.w * scaleFactor, canvasRect.h * scaleFactor};
    }
    Vec2 ToPixels(Vec2 canvasPoint) const {
        return {canvasPoint.x * scaleFactor, outputSize.y - canvasPoint.y * scaleFactor};
    }
    Vec2 ToCanvas(Vec2 pixel) const {
        return {pixel.x / scaleFactor, (outputSize.y - pixel.y) / scaleFactor};
    }
};

}  // namespace eng
