#pragma once
// Base of what a canvas draws in a node's rect (images, labels): a colour that tweens and
// animations can set, and whether it takes touches.
#include "core/Component.h"
#include "render/ColorTarget.h"
#include "render/DrawList.h"
#include "ui/UiSpace.h"

namespace eng {

/// What a graphic draws into, for one canvas and one frame.
struct UiDrawContext {
    DrawList& list;
    CanvasMapping mapping;
};

class Graphic : public Component, public ColorTarget {
public:
    Color color = Color::White();
    bool raycastTarget = true;  // found by touches (even when fully transparent)

    Color GetColor() const override { return color; }
    void SetColor(const Color& c) override { color = c; }
    float GetAlpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }

    /// A multiplier on top of `color`, owned by the button that drives this graphic.
    void SetTint(const Color& tint) { tint_ = tint; }
    Color Tint() const { return tint_; }

    /// Adds this frame's commands; `alpha` is the product of the canvas groups above.
    virtual void Draw(UiDrawContext& ctx, const UiSpace& space, float alpha) = 0;

protected:
    /// color × tint, with the groups' alpha.
    Color DrawColor(float alpha) const {
        return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a * alpha};
    }

private:
    Color tint_ = Color::White();
};

}  // namespace eng
