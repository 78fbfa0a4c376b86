/*
 * Lays out UI rectangles on demand by recursion: SpaceOf climbs to the nearest canvas, or to the
 * root, and then applies Step for each node on the way back down. No result is cached here, so a
 * query reflects the current tree and costs a walk up the ancestors. PixelRect and GetWorldCorners
 * convert the final space to output pixels.
 */
#include "ui/RectTransform.h"

#include "core/Node.h"
#include "ui/Canvas.h"

namespace eng {

UiSpace RectTransform::Resolve(const UiSpace& parent) const {
    const RectF& p = parent.rect;
    const Vec2 aMin{p.x + anchorMin.x * p.w, p.y + anchorMin.y * p.h};
    const Vec2 aMax{p.x + anchorMax.x * p.w, p.y + anchorMax.y * p.h};
    // With a parent rect at x -100 and width 200, anchors 0 and 1 give aMin.x -100 and aMax.x 100;
    // a sizeDelta.x of -20 leaves a width of 180.
    const Vec2 size{aMax.x - aMin.x + sizeDelta.x, aMax.y - aMin.y + sizeDelta.y};
    const Vec3& local = GetNode().LocalPosition();
    const Vec3& s = GetNode().LocalScale();
    const Vec2 pivotAt{Lerp(aMin.x, aMax.x, pivot.x) + anchoredPosition.x + local.x,
                       Lerp(aMin.y, aMax.y, pivot.y) + anchoredPosition.y + local.y};
    UiSpace out;
    // The pivot's place uses the parent's scale alone; the node's own scale goes only into
    // out.scale, so changing it leaves the pivot where it is.
    out.origin = {parent.origin.x + parent.scale.x * pivotAt.x, parent.origin.y + parent.scale.y * pivotAt.y};
    out.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    out.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    return out;
}

UiSpace RectTransform::Step(const Node& node, const UiSpace& parent) {
    const auto* rt = node.GetComponent<RectTransform>();
    return rt && rt->Enabled() ? rt->Resolve(parent) : parent;
}

UiSpace RectTransform::SpaceOf(const Node& node, const Canvas** canvas) {
    if (const auto* c = node.GetComponent<Canvas>()) {
        if (canvas) *canvas = c;
        return c->RootSpace(c->Mapping());
    }
    if (!node.Parent()) {
        if (canvas) *canvas = nullptr;
        const CanvasMapping reference;
        return {.rect = {0, 0, reference.outputSize.x, reference.outputSize.y}};
    }
    return Step(node, SpaceOf(*node.Parent(), canvas));
}

CanvasMapping RectTransform::MappingOf(const Node& node) {
    for (const Node* n = &node; n; n = n->Parent())
        if (const auto* c = n->GetComponent<Canvas>()) return c->Mapping();
    return {};
}

RectF RectTransform::PixelRect() const {
    const Canvas* canvas = nullptr;
    const UiSpace space = SpaceOf(GetNode(), &canvas);
    const CanvasMapping m = canvas ? canvas->Mapping() : CanvasMapping{};
    return m.ToPixels(space.CanvasRect());
}

std::array<Vec2, 4> RectTransform::GetWorldCorners() const {
    const RectF r = PixelRect();
    return {Vec2{r.x, r.y + r.h}, Vec2{r.x, r.y}, Vec2{r.x + r.w, r.y}, Vec2{r.x + r.w, r.y + r.h}};
}

}  // namespace eng
