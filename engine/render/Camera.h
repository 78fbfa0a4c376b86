#pragma once
// An orthographic camera: it shows 2 × orthographicSize world units of height around its node,
// in its viewport (a rectangle of the output in 0..1, from the bottom-left).
#include <cstdint>

#include "core/Component.h"
#include "core/Math.h"
#include "render/DrawList.h"

namespace eng {

class Camera : public Component {
public:
    float orthographicSize = 5;
    RectF viewport{0, 0, 1, 1};
    Color backgroundColor{0.1f, 0.1f, 0.12f, 1};
    bool clear = true;
    int depth = 0;               // cameras draw in increasing depth
    uint32_t cullingMask = ~0u;  // layers it shows
    // Drawn after every canvas (effects over the UI). Its layers are its own: the other cameras
    // leave them out, so give it only the layers of what it alone shows.
    bool overlay = false;

    template <class V>
    void Fields(V& v) {
        v("orthographicSize", orthographicSize);
        v("viewport", viewport);
        v("backgroundColor", backgroundColor);
        v("clear", clear);
        v("depth", depth);
        v("cullingMask", cullingMask);
        v("overlay", overlay);
    }

    float OrthographicSize() const { return orthographicSize; }
    void SetOrthographicSize(float s) { orthographicSize = s; }

    /// Output pixels of the whole target (from the renderer; 1136 × 640 without one).
    Vec2 OutputSize() const;
    /// This camera's viewport in output pixels (origin top-left, y down).
    RectF PixelRect() const;
    float PixelsPerUnit() const;
    float Aspect() const;
    /// Output pixel (origin top-left) to world point at z = 0, and back.
    Vec3 ScreenToWorld(Vec2 screen) const;
    Vec2 WorldToScreen(const Vec3& world) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
