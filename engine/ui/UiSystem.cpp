/*
 * Turns one touch per frame into press, drag, release and click calls. FrameBegin scales the input
 * system's touch and hands it to ProcessPointer, which asks Hit for the topmost graphic and
 * TargetFor for the component that receives it. The target of a press stays in a handle until the
 * release, so drags follow it wherever the touch moves. Hit sorts a copy of the canvas list, which
 * leaves the order of registration intact.
 */
#include "ui/UiSystem.h"

#include <algorithm>

#include "core/World.h"
#include "input/InputSystem.h"
#include "ui/Canvas.h"
#include "ui/CanvasGroup.h"
#include "ui/Graphic.h"
#include "ui/PointerTarget.h"
#include "ui/RectTransform.h"

namespace eng {

UiSystem::UiSystem(UiSettings settings) : settings_(settings) {
    canvases_.reserve(16);
    order_.reserve(16);
}

void UiSystem::FrameBegin(World& world) {
    const auto* input = world.GetSystem<InputSystem>();
    if (!input) return;
    const Vec2 p = input->TouchPosition();
    const float k = settings_.pointerScale;
    ProcessPointer({.down = input->TouchDown(), .up = input->TouchUp(), .held = input->TouchHeld(), .position = {p.x * k, p.y * k}});
}

void UiSystem::ProcessPointer(const PointerInput& in) {
    const PointerEvent e{in.position};
    if (in.down) {
        const UiHit hit = Hit(in.position);
        overUi_ = static_cast<bool>(hit);
        PointerTarget* t = hit ? TargetFor(*hit.node) : nullptr;
        pressed_ = t;
        if (t) t->OnPointerDown(e);
    } else if (in.held && !in.up) {
        // A target disabled during the hold gets no drags but keeps the press, so its release
        // still arrives.
        if (PointerTarget* t = pressed_.Get(); t && t->IsActiveAndEnabled()) t->OnPointerDrag(e);
    }
    // Not an else: a touch that goes down and up within one frame gets both its press and its
    // release here.
    if (in.up) {
        PointerTarget* t = pressed_.Get();
        // Cleared before the callbacks, so PressedTarget is already null inside OnPointerUp and
        // OnPointerClick.
        pressed_.Reset();
        if (!t) return;
        // The release goes to whoever got the press, so a held touch area always hears it end.
        t->OnPointerUp(e);
        const UiHit hit = Hit(in.position);
        if (hit && TargetFor(*hit.node) == t && t->IsActiveAndEnabled()) t->OnPointerClick(e);
    }
}

PointerTarget* UiSystem::PressedTarget() const { return pressed_.Get(); }

PointerTarget* UiSystem::TargetFor(Node& node) {
    for (Node* n = &node; n; n = n->Parent()) {
        for (const auto& c : n->Components()) {
            auto* t = FastCast<PointerTarget>(c.get());
            if (t && t->IsActiveAndEnabled() && !n->IsDestroyRequested()) return t;
        }
        // Tested after the node's own components, so a target on the canvas node itself still
        // counts, while one above it does not.
        if (n->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

UiHit UiSystem::Hit(Vec2 position) const {
    // Scratch space, mutable for this const method; assign reuses the capacity reserved in the
    // constructor.
    order_.assign(canvases_.begin(), canvases_.end());
    // Stable, as the renderer orders its passes: equal orders keep the order they were enabled in.
    // An insertion sort: std::stable_sort takes a heap buffer, and there are only a few canvases.
    for (size_t i = 1; i < order_.size(); ++i)
        for (size_t j = i; j > 0 && order_[j]->HitOrder() < order_[j - 1]->HitOrder(); --j) std::swap(order_[j], order_[j - 1]);
    UiHit hit;
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        Canvas* c = *it;
        if (!c->IsActiveAndEnabled()) continue;
        const CanvasMapping m = c->Mapping();
        const Vec2 point = m.ToCanvas(position);
        if (HitTree(c->GetNode(), Canvas::RootSpace(m), m, point, true, hit)) {
            hit.canvas = c;
            return hit;
        }
    }
    return {};
}

bool UiSystem::HitTree(Node& node, const UiSpace& parent, const CanvasMapping& m, Vec2 point, bool root, UiHit& out) const {
    if (!node.ActiveInHierarchy()) return false;
    // A nested canvas ends the walk here; Hit walks each enabled canvas as a root of its own.
    if (!root && node.GetComponent<Canvas>()) return false;
    if (const auto* g = node.GetComponent<CanvasGroup>(); g && g->Enabled() && !g->blocksRaycasts) return false;
    const UiSpace space = root ? parent : RectTransform::Step(node, parent);
    // Last drawn first: later children (and their subtrees) lie above earlier ones and the parent.
    const auto& children = node.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (HitTree(**it, space, m, point, false, out)) return true;
    const auto& comps = node.Components();
    for (auto it = comps.rbegin(); it != comps.rend(); ++it) {
        auto* g = FastCast<Graphic>(it->get());
        if (!g || !g->raycastTarget || !g->IsActiveAndEnabled()) continue;
        const RectF r = space.CanvasRect();
        // Half-open on both axes, so two rects sharing an edge never both take a point on it: x 10
        // with width 20 takes 10 but not 30.
        if (point.x >= r.x && point.x < r.x + r.w && point.y >= r.y && point.y < r.y + r.h) {
            out.node = &node;
            out.graphic = g;
            return true;
        }
    }
    return false;
}

void UiSystem::Add(Canvas& c) {
    if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
}

void UiSystem::Remove(Canvas& c) { std::erase(canvases_, &c); }

}  // namespace eng
