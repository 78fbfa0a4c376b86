/*
 * Routes pointer clicks and direct calls through Click, which picks one action, while LateUpdate
 * recomputes the tint from current state, so changing a flag needs no repaint call.
 */
#include "ui/Button.h"

#include "core/ComponentRegistry.h"

#include "core/Node.h"
#include "ui/CanvasGroup.h"

namespace eng {

bool Button::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(GetNode()); }

bool Button::Click() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return false;
    if (locked) {
        if (onLockedClick_) onLockedClick_();
        return false;
    }
    // A code action wins over onClickOperation, which counts as run only when InvokeOperation
    // returns more than 0.
    if (!onClick_) {
        if (onClickOperation.empty()) return false;
        Node* to = target ? target.Get() : &GetNode();
        return InvokeOperation(*to, onClickOperation.c_str()) > 0;
    }
    // A copy: the action may replace itself or destroy this button.
    const std::function<void()> action = onClick_;
    action();
    return true;
}

Graphic* Button::Target() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetComponent<Graphic>();
}

void Button::LateUpdate() {
    if (Graphic* g = Target()) g->SetTint(!IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor);
}

void Button::OnDisable() {
    // Cleared so that a button disabled while held does not come back tinted as pressed.
    pressed_ = false;
    if (Graphic* g = Target()) g->SetTint(Color::White());
}

}  // namespace eng
