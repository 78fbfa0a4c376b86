#pragma once
// A press on a graphic: the action runs when a touch goes down over the button and is released
// over it. No action while `locked` (the locked action runs instead, if any), nor while it or a
// canvas group above it is not interactable. Its graphic (`targetGraphic`, or the graphic on the
// same node) is tinted by the state: normal, pressed while held, disabled when not interactable.
#include <functional>
#include <string>

#include "core/Node.h"

#include "ui/Graphic.h"
#include "ui/PointerTarget.h"

namespace eng {

class Button : public PointerTarget {
public:
    bool interactable = true;
    bool locked = false;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    Handle<Graphic> targetGraphic;
    /// Without a code action, a press calls this operation on `target` (its own node when empty).
    Handle<Node> target;
    std::string onClickOperation;

    template <class V>
    void Fields(V& v) {
        v("interactable", interactable);
        v("locked", locked);
        v("normalColor", normalColor);
        v("pressedColor", pressedColor);
        v("disabledColor", disabledColor);
        v("targetGraphic", targetGraphic);
        v("target", target);
        v("onClickOperation", onClickOperation);
    }

    void SetOnClick(std::function<void()> action) { onClick_ = std::move(action); }
    /// Runs instead of the action when a locked button is pressed (a "locked" sound, say).
    void SetOnLockedClick(std::function<void()> action) { onLockedClick_ = std::move(action); }

    /// Its own flag and every canvas group above it.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed_; }
    /// Acts as a completed press would (keyboard shortcuts); true when the action ran.
    bool Click();

    void OnPointerDown(const PointerEvent&) override { pressed_ = true; }
    void OnPointerUp(const PointerEvent&) override { pressed_ = false; }
    void OnPointerClick(const PointerEvent&) override { Click(); }
    void LateUpdate() override;
    void OnDisable() override;

private:
    Graphic* Target() const;

    std::function<void()> onClick_;
    std::function<void()> onLockedClick_;
    bool pressed_ = false;
};

}  // namespace eng
