#pragma once
// Touches for the UI: each frame the input system's touch is hit-tested against the canvases and
// delivered to the pointer targets (buttons, sliders, touch areas). Add it to the world after the
// InputSystem (it reads the touch in FrameBegin, after input) and before content that makes canvases.
//
// Hit order: canvases by their hit order (their sortOrder unless a hit tester set one) from the highest (equal orders: the later enabled first);
// inside a canvas the last-drawn element first (children above their parent, later siblings above
// earlier ones). Only enabled raycast-target graphics of active nodes count; a canvas group with
// blocksRaycasts false hides its whole subtree. The topmost such graphic takes the touch even when
// no pointer target is above it (a panel blocks what lies behind it).
#include <vector>

#include "core/Math.h"
#include "core/Object.h"
#include "core/System.h"

namespace eng {

class Canvas;
class Graphic;
class Node;
class PointerTarget;
struct UiSpace;
struct CanvasMapping;

struct UiSettings {
    /// Output pixels per window pixel (touches come in window pixels; high-DPI outputs have more).
    float pointerScale = 1;
};

/// One frame's touch, in output pixels.
struct PointerInput {
    bool down = false;
    bool up = false;
    bool held = false;
    Vec2 position;
};

/// The topmost raycast target at a point: valid until the tree changes.
struct UiHit {
    Node* node = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    explicit operator bool() const { return node != nullptr; }
};

class UiSystem : public System {
public:
    explicit UiSystem(UiSettings settings = {});

    void FrameBegin(World& world) override;

    void SetPointerScale(float scale) { settings_.pointerScale = scale > 0 ? scale : 1; }
    float PointerScale() const { return settings_.pointerScale; }

    /// Delivers one frame's touch (what FrameBegin does with the input system's).
    void ProcessPointer(const PointerInput& in);
    /// The topmost raycast target at `position` (output pixels).
    UiHit Hit(Vec2 position) const;
    /// The pointer target a touch on `node` goes to: the nearest enabled one on it or above it,
    /// up to its canvas.
    static PointerTarget* TargetFor(Node& node);
    /// Whether the last touch that went down landed on the UI.
    bool PointerOverUi() const { return overUi_; }
    /// The target holding the current touch (null when none).
    PointerTarget* PressedTarget() const;

    /// The enabled canvases, in the order they were enabled.
    const std::vector<Canvas*>& Canvases() const { return canvases_; }

    // Registration, by canvases while enabled.
    void Add(Canvas& c);
    void Remove(Canvas& c);

private:
    bool HitTree(Node& node, const UiSpace& parent, const CanvasMapping& m, Vec2 point, bool root, UiHit& out) const;

    UiSettings settings_;
    std::vector<Canvas*> canvases_;
    mutable std::vector<Canvas*> order_;
    Handle<PointerTarget> pressed_;
    bool overUi_ = false;
};

}  // namespace eng
