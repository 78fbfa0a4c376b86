#pragma once
// Base of the components that take touches from the UI system (buttons, sliders, touch areas).
// A touch that lands on a raycast target goes to the nearest enabled PointerTarget on that node
// or above it (up to its canvas):
//   OnPointerDown   the touch went down over it
//   OnPointerDrag   every frame the touch stays held after that
//   OnPointerUp     the touch was released, wherever it is (to the target that got the down)
//   OnPointerClick  after OnPointerUp, when it was released over the same target
#include "core/Component.h"
#include "core/Math.h"

namespace eng {

struct PointerEvent {
    Vec2 position;  // output pixels, origin top-left, y down
};

class PointerTarget : public Component {
public:
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerDrag(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
};

}  // namespace eng
