#pragma once
// The rectangle of a UI node, laid out in its parent's rectangle (the nearest ancestor's
// RectTransform, or the canvas at the root), in canvas units with y up:
//   - anchorMin/anchorMax: corners of the anchor box, in 0..1 of the parent rect from its
//     bottom-left; equal anchors pin a point, different ones stretch with the parent;
//   - sizeDelta: the size minus the anchor box's size (the plain size when the anchors meet);
//   - pivot: the rect's own reference point, in 0..1 of its size from its bottom-left;
//   - anchoredPosition: the pivot's offset from the anchor box's point at `pivot`.
// The node's local position (x, y) adds to anchoredPosition and its local scale (x, y) scales the
// rect and its subtree about the pivot, so node tweens move and scale UI elements. Rotation is
// not applied to UI. A node between two UI nodes that has no RectTransform passes its parent's
// rect through unchanged.
#include <array>

#include "core/Component.h"
#include "ui/UiSpace.h"

namespace eng {

class Canvas;

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};

    template <class V>
    void Fields(V& v) {
        v("anchorMin", anchorMin);
        v("anchorMax", anchorMax);
        v("pivot", pivot);
        v("anchoredPosition", anchoredPosition);
        v("sizeDelta", sizeDelta);
    }

    /// Anchors at both corners of the parent with no size delta: fills the parent.
    void Stretch() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {0, 0};
        anchoredPosition = {0, 0};
    }

    /// This rect laid out in `parent` (its parent's space).
    UiSpace Resolve(const UiSpace& parent) const;

    /// Rect in its own local space (origin at the pivot), laid out from the live tree now.
    RectF Rect() const { return SpaceOf(GetNode()).rect; }
    /// Rect in canvas units (x, y at the bottom-left).
    RectF CanvasRect() const { return SpaceOf(GetNode()).CanvasRect(); }
    /// Rect in output pixels (x, y at the top-left, y down).
    RectF PixelRect() const;
    /// Corners in output pixels (origin top-left, y down), in the order bottom-left, top-left,
    /// top-right, bottom-right as seen on screen.
    std::array<Vec2, 4> GetWorldCorners() const;

    /// The space of any node of a UI tree, computed up to its canvas. `canvas` receives the canvas
    /// found (null when there is none: the space is then the reference screen at scale 1).
    static UiSpace SpaceOf(const Node& node, const Canvas** canvas = nullptr);
    /// One step down the tree: `node`'s space inside its parent's space.
    static UiSpace Step(const Node& node, const UiSpace& parent);
    /// The output mapping of the canvas above `node` (the reference screen when there is none).
    static CanvasMapping MappingOf(const Node& node);
};

}  // namespace eng
