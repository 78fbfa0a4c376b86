/*
 * Draws a UI subtree by walking down from the canvas node, passing each node's space and
 * accumulated alpha to its children. Enabling registers the canvas with the renderer and the UI
 * system, disabling removes it from both, and Build starts the walk for a given output size.
 */
#include "ui/Canvas.h"

#include "core/World.h"
#include "ui/CanvasGroup.h"
#include "ui/CanvasScaler.h"
#include "ui/Graphic.h"
#include "ui/RectTransform.h"
#include "ui/UiSystem.h"

namespace eng {

CanvasMapping Canvas::Mapping() const {
    const auto* r = GetWorld().GetSystem<Renderer>();
    return MappingFor(r ? r->OutputSize() : CanvasMapping{}.outputSize);
}

CanvasMapping Canvas::MappingFor(Vec2 outputSize) const {
    const auto* scaler = GetComponent<CanvasScaler>();
    const float k = scaler && scaler->Enabled() ? scaler->ScaleFor(outputSize) : 1.0f;
    return {.scaleFactor = k, .outputSize = outputSize};
}

void Canvas::Build(DrawList& list, Vec2 outputSize) {
    if (!IsActiveAndEnabled()) return;
    UiDrawContext ctx{list, MappingFor(outputSize)};
    DrawTree(GetNode(), RootSpace(ctx.mapping), 1.0f, ctx, true);
}

void Canvas::DrawTree(const Node& node, const UiSpace& parent, float alpha, UiDrawContext& ctx, bool root) const {
    if (!node.ActiveInHierarchy()) return;
    // The root is exempt: it carries this Canvas itself and would otherwise end the walk at once.
    if (!root && node.GetComponent<Canvas>()) return;
    const UiSpace space = root ? parent : RectTransform::Step(node, parent);
    // Alpha is passed by value, so a group affects its own subtree but not its siblings: 0.5
    // inside 0.5 draws at 0.25.
    if (const auto* g = node.GetComponent<CanvasGroup>(); g && g->Enabled()) alpha *= g->alpha;
    if (alpha <= 0) return;  // nothing below can show
    for (const auto& c : node.Components()) {
        auto* graphic = FastCast<Graphic>(c.get());
        if (graphic && graphic->IsActiveAndEnabled()) graphic->Draw(ctx, space, alpha);
    }
    for (const Node* child : node.Children()) DrawTree(*child, space, alpha, ctx, false);
}

void Canvas::OnEnable() {
    if (auto* r = GetWorld().GetSystem<Renderer>()) r->AddPass(*this);
    if (auto* ui = GetWorld().GetSystem<UiSystem>()) ui->Add(*this);
}

void Canvas::OnDisable() {
    if (auto* r = GetWorld().GetSystem<Renderer>()) r->RemovePass(*this);
    if (auto* ui = GetWorld().GetSystem<UiSystem>()) ui->Remove(*this);
}

}  // namespace eng
