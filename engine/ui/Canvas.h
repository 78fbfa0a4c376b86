#pragma once
// A screen-space overlay: the UI subtree under this node, drawn after the world's cameras in
// output pixels. While enabled it is a render pass of the renderer (ordered by sortOrder: higher
// draws later) and a touch surface of the UI system (higher sortOrder gets touches first).
//
// The subtree draws in hierarchy order: a node's graphics, then its children in sibling order,
// each child's subtree complete before the next sibling. Inactive nodes and disabled graphics
// are skipped, groups multiply their alpha down. A CanvasScaler on the same node lays the canvas
// out in reference units; without one a canvas unit is an output pixel. A Canvas below another
// starts a canvas of its own: the outer one neither draws nor lays it out.
// A canvas finds the Renderer and the UiSystem when it is enabled: add them to the world first.
#include "core/Component.h"
#include "render/Renderer.h"
#include "ui/UiSpace.h"

namespace eng {

struct UiDrawContext;

class Canvas : public Component, public RenderPass {
public:
    int sortOrder = 0;

    template <class V>
    void Fields(V& v) {
        v("sortOrder", sortOrder);
    }

    int PassOrder() const override { return sortOrder; }
    /// Where the canvas stands when touches are handed out (higher first): its sortOrder unless
    /// a hit tester set a priority of its own.
    int HitOrder() const { return hasHitOrder_ ? hitOrder_ : sortOrder; }
    void SetHitOrder(int order) {
        hitOrder_ = order;
        hasHitOrder_ = true;
    }
    void Build(DrawList& list, Vec2 outputSize) override;

    /// Mapping to the renderer's output now (the reference screen without a renderer).
    CanvasMapping Mapping() const;
    CanvasMapping MappingFor(Vec2 outputSize) const;
    /// The canvas' own rect: (0, 0) to its size in canvas units.
    static UiSpace RootSpace(const CanvasMapping& m) {
        const Vec2 size = m.CanvasSize();
        return {.rect = {0, 0, size.x, size.y}};
    }

    void OnEnable() override;
    void OnDisable() override;

private:
    int hitOrder_ = 0;
    bool hasHitOrder_ = false;
    void DrawTree(const Node& node, const UiSpace& parent, float alpha, UiDrawContext& ctx, bool root) const;
};

}  // namespace eng
