#pragma once
// Raw touch callbacks for an area (full-screen touch zones): down when a touch goes down over it,
// up when that touch is released (wherever), click when released over it. Canvas groups that are
// not interactable do not silence it; only blocksRaycasts hides it from touches.
//
// Content can wire it without code: each event with no callback set calls the named operation on
// `target` (its own node when empty), e.g. {"type": "PointerHandler", "target": "/Manager",
// "onDownOperation": "TouchDown", "onUpOperation": "TouchUp"}.
#include <functional>
#include <string>

#include "core/Node.h"
#include "ui/PointerTarget.h"

namespace eng {

class PointerHandler : public PointerTarget {
public:
    Handle<Node> target;
    std::string onDownOperation, onUpOperation, onClickOperation;

    template <class V>
    void Fields(V& v) {
        v("target", target);
        v("onDownOperation", onDownOperation);
        v("onUpOperation", onUpOperation);
        v("onClickOperation", onClickOperation);
    }

    void SetOnDown(std::function<void()> f) { onDown_ = std::move(f); }
    void SetOnUp(std::function<void()> f) { onUp_ = std::move(f); }
    void SetOnClick(std::function<void()> f) { onClick_ = std::move(f); }

    void OnPointerDown(const PointerEvent&) override { Run(onDown_, onDownOperation); }
    void OnPointerUp(const PointerEvent&) override { Run(onUp_, onUpOperation); }
    void OnPointerClick(const PointerEvent&) override { Run(onClick_, onClickOperation); }

private:
    void Run(const std::function<void()>& f, const std::string& operation);
    std::function<void()> onDown_, onUp_, onClick_;
};

}  // namespace eng
