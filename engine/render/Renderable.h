#pragma once
// Base of everything drawn in world space by the cameras (sprites, scrolling quads, particles).
// Enabled renderables are listed with the renderer; each frame, for each camera whose culling
// mask holds their layer, they are ordered far to near by their node's world z (larger is
// farther), then by sortingOrder, then by creation, and asked to add their draw commands.
#include "core/Component.h"
#include "render/DrawList.h"

namespace eng {

class Camera;

/// The mapping of one camera for one frame.
struct CameraView {
    const Camera* camera = nullptr;
    Vec2 center;             // camera position in world units
    float pixelsPerUnit = 64;
    RectF pixels;            // viewport in output pixels

    Vec2 ToScreen(float wx, float wy) const {
        return {pixels.x + pixels.w * 0.5f + (wx - center.x) * pixelsPerUnit,
                pixels.y + pixels.h * 0.5f - (wy - center.y) * pixelsPerUnit};
    }
};

class Renderable : public Component {
public:
    int sortingOrder = 0;

    /// Adds this frame's commands for one camera.
    virtual void Draw(DrawList& list, const CameraView& view) = 0;
    /// The world-space box of what it draws (zero depth); a point at its node when it has no size.
    virtual Bounds WorldBounds() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Renderer;
    uint32_t renderSeq_ = 0;  // order of first appearance: the last tie-breaker of drawing
};

}  // namespace eng
