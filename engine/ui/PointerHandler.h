#pragma once
// Raw touch callbacks for an area (full-screen touch zones): down when a touch goes down over it,
// up when that touch is released (wherever), click when released over it. Canvas groups that are
// not interactable do not silence it; only blocksRaycasts hides it from touches.
#include <functional>

#include "engine/ui/PointerTarget.h"

namespace eng {

class PointerHandler : public PointerTarget {
public:
    void SetOnDown(std::function<void()> f) { onDown_ = std::move(f); }
    void SetOnUp(std::function<void()> f) { onUp_ = std::move(f); }
    void SetOnClick(std::function<void()> f) { onClick_ = std::move(f); }

    void OnPointerDown(const PointerEvent&) override { Run(onDown_); }
    void OnPointerUp(const PointerEvent&) override { Run(onUp_); }
    void OnPointerClick(const PointerEvent&) override { Run(onClick_); }

private:
    static void Run(const std::function<void()>& f) {
        if (!f) return;
        const std::function<void()> copy = f;  // the callback may replace itself
        copy();
    }
    std::function<void()> onDown_, onUp_, onClick_;
};

}  // namespace eng
