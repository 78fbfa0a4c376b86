#pragma once
// Settings for a whole UI subtree: opacity (multiplied down the tree, with nested groups),
// whether its elements take touches, and whether its buttons and sliders act.
#include "core/Component.h"

namespace eng {

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;  // false: touches pass through the whole subtree

    template <class V>
    void Fields(V& v) {
        v("alpha", alpha);
        v("interactable", interactable);
        v("blocksRaycasts", blocksRaycasts);
    }

    float GetAlpha() const { return alpha; }
    void SetAlpha(float a) { alpha = a; }

    /// False when an enabled group on `node` or above it is not interactable.
    static bool AllowsInteraction(const Node& node);
};

}  // namespace eng
