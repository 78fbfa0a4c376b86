#pragma once
// A value in [minValue, maxValue], shown left to right by a fill rect (its anchors stretched from
// 0 to the value) and a handle (its anchors pinned at the value), found by paths relative to the
// slider's node. A touch that goes down on the slider and drags sets the value from the pointer's
// place along the handle's parent rect (else the fill's parent, else the slider's own rect).
#include <functional>
#include <string>

#include "ui/PointerTarget.h"

namespace eng {

class RectTransform;

class Slider : public PointerTarget {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    bool interactable = true;
    std::string fillPath;    // e.g. "Fill Area/Fill"; empty: none
    std::string handlePath;  // e.g. "Handle Area/Handle"; empty: none

    template <class V>
    void Fields(V& v) {
        v("minValue", minValue);
        v("maxValue", maxValue);
        v("value", value);
        v("wholeNumbers", wholeNumbers);
        v("interactable", interactable);
        v("fillPath", fillPath);
        v("handlePath", handlePath);
    }

    /// Clamps (and rounds with wholeNumbers); runs the change action when the value changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float NormalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(Lerp(minValue, maxValue, Clamp01(t))); }
    void SetOnValueChanged(std::function<void(float)> f) { onValueChanged_ = std::move(f); }
    bool IsInteractable() const;

    /// The fill and handle found by their paths (null when the path is empty).
    RectTransform* FillRect();
    RectTransform* HandleRect();

    void Start() override;
    void LateUpdate() override;
    void OnPointerDown(const PointerEvent& e) override { Drag(e); }
    void OnPointerDrag(const PointerEvent& e) override { Drag(e); }

private:
    float Constrain(float v) const;
    RectTransform* Resolve(const std::string& path, std::string& resolvedPath, Handle<RectTransform>& cache,
                           const char* field);
    void UpdateVisuals();
    void Drag(const PointerEvent& e);

    std::function<void(float)> onValueChanged_;
    Handle<RectTransform> fill_, handle_;
    std::string fillResolved_, handleResolved_;
};

}  // namespace eng
