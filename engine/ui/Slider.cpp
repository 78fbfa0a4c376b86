/*
 * Keeps a bounded value in step with the anchors of its fill and handle. A touch goes through
 * Drag, which turns its pixel position into a fraction, and on through SetValue, which constrains
 * the value, moves the anchors and then notifies. LateUpdate repeats the anchor step, so direct
 * writes to the fields also show.
 */
#include "ui/Slider.h"

#include <cmath>

#include "core/ContentError.h"
#include "core/Node.h"
#include "ui/CanvasGroup.h"
#include "ui/RectTransform.h"

namespace eng {

float Slider::Constrain(float v) const {
    // Ordered first because std::clamp requires lo <= hi, and the limits may be given in reverse.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValueWithoutNotify(float v) {
    value = Constrain(v);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    const float before = value;
    SetValueWithoutNotify(v);
    if (value != before && onValueChanged_) {
        // Called through a copy, since the callback may replace onValueChanged_ while it runs.
        const std::function<void(float)> f = onValueChanged_;
        f(value);
    }
}

float Slider::NormalizedValue() const {
    if (maxValue == minValue) return 0;
    // Reversed limits work too: from 10 to 0, a value of 8 gives -2 / -10 = 0.2.
    return Clamp01((value - minValue) / (maxValue - minValue));
}

bool Slider::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(GetNode()); }

RectTransform* Slider::Resolve(const std::string& path, std::string& resolvedPath, Handle<RectTransform>& cache,
                               const char* field) {
    if (path.empty()) return nullptr;
    if (path == resolvedPath)
        if (RectTransform* rt = cache.Get()) return rt;
    Node* n = GetNode().Find(path);
    RectTransform* rt = n ? n->GetComponent<RectTransform>() : nullptr;
    if (!rt)
        throw ContentError("slider '" + GetNode().Name() + "'", field,
                           "no node with a RectTransform at '" + path + "' below the slider");
    cache = rt;
    resolvedPath = path;
    return rt;
}

RectTransform* Slider::FillRect() { return Resolve(fillPath, fillResolved_, fill_, "fillPath"); }
RectTransform* Slider::HandleRect() { return Resolve(handlePath, handleResolved_, handle_, "handlePath"); }

void Slider::UpdateVisuals() {
    // Outside a scene the paths are not looked up, so SetValue there changes only the value.
    if (!GetNode().IsInScene()) return;
    const float t = NormalizedValue();
    if (RectTransform* f = FillRect()) {
        f->anchorMin.x = 0;
        f->anchorMax.x = t;
    }
    if (RectTransform* h = HandleRect()) {
        h->anchorMin.x = t;
        h->anchorMax.x = t;
    }
}

void Slider::Start() {
    value = Constrain(value);
    UpdateVisuals();
}

void Slider::LateUpdate() { UpdateVisuals(); }

void Slider::Drag(const PointerEvent& e) {
    if (!IsInteractable()) return;
    const RectTransform* area = nullptr;
    for (RectTransform* part : {HandleRect(), FillRect()}) {
        if (!part || area) continue;
        if (const Node* p = part->GetNode().Parent()) area = p->GetComponent<RectTransform>();
    }
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    const RectF r = area->PixelRect();
    if (r.w <= 0) return;
    // With r.x 100 and r.w 200, a touch at 150 gives 0.25, which is 2.5 in a 0..10 range, or 3
    // with wholeNumbers. Touches past either end are clamped.
    SetNormalizedValue((e.position.x - r.x) / r.w);
}

}  // namespace eng
