#pragma once
// Draws a sprite at its node: size from the sprite and the node's scale, rotated with the node,
// tinted by `color`, optionally mirrored.
#include "core/Template.h"
#include "render/ColorTarget.h"
#include "render/Renderable.h"
#include "render/Sprite.h"

namespace eng {

class SpriteRenderer : public Renderable, public ColorTarget {
public:
    ResourceRef<Sprite> sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;

    template <class V>
    void Fields(V& v) {
        v("sprite", sprite);
        v("color", color);
        v("flipX", flipX);
        v("flipY", flipY);
        v("sortingOrder", sortingOrder);
    }

    Color GetColor() const override { return color; }
    void SetColor(const Color& c) override { color = c; }
    float GetAlpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }
    void SetSprite(ResourceRef<Sprite> s) { sprite = std::move(s); }
    void SetSprite(std::shared_ptr<const Sprite> s) { sprite = {s ? s->Name() : std::string(), std::move(s)}; }

    void Draw(DrawList& list, const CameraView& view) override;
    Bounds WorldBounds() const override;
};

}  // namespace eng
