#pragma once
// Scales a canvas (on the same node) so that it is laid out in reference units: the output is
// compared with the reference resolution by width, by height, or in between, on a log scale:
//   scale = exp(lerp(ln(outW / refW), ln(outH / refH), matchWidthOrHeight))
// 0 keeps the reference width across the output, 1 the reference height.
#include "core/Component.h"
#include "core/Math.h"

namespace eng {

class CanvasScaler : public Component {
public:
    Vec2 referenceResolution{1136, 640};
    float matchWidthOrHeight = 0;

    template <class V>
    void Fields(V& v) {
        v("referenceResolution", referenceResolution);
        v("matchWidthOrHeight", matchWidthOrHeight);
    }

    /// Output pixels per reference unit for an output of that size.
    float ScaleFor(Vec2 outputSize) const { return ScaleFor(outputSize, referenceResolution, matchWidthOrHeight); }
    static float ScaleFor(Vec2 outputSize, Vec2 reference, float match);
};

}  // namespace eng
