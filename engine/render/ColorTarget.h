#pragma once
// Anything whose colour can be set from outside (sprites, UI images, labels): animation clips and
// tweens key colours through it.
#include "core/Math.h"

namespace eng {

class ColorTarget {
public:
    virtual ~ColorTarget() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(const Color& c) = 0;
};

}  // namespace eng
