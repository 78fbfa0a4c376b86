#pragma once
// A rectangle filled with a repeating picture whose texture offset scrolls (backgrounds, strips).
// The offset wraps in 0..1 of the picture; the picture is drawn as up to four pieces so the seam
// moves across the rectangle. Not rotated.
#include "core/Template.h"
#include "render/ColorTarget.h"
#include "render/Renderable.h"
#include "render/Sprite.h"

namespace eng {

class ScrollingQuad : public Renderable, public ColorTarget {
public:
    ResourceRef<Sprite> sprite;
    Vec2 size{0, 0};        // world units before the node's scale; (0, 0): the sprite's size
    Vec2 textureOffset{0, 0};
    Color color = Color::White();

    template <class V>
    void Fields(V& v) {
        v("sprite", sprite);
        v("size", size);
        v("textureOffset", textureOffset);
        v("color", color);
        v("sortingOrder", sortingOrder);
    }

    /// The main texture's offset ("_MainTex"), as materials name it.
    Vec2 GetTextureOffset() const { return textureOffset; }
    void SetTextureOffset(Vec2 offset) { textureOffset = offset; }
    Color GetColor() const override { return color; }
    void SetColor(const Color& c) override { color = c; }

    void Draw(DrawList& list, const CameraView& view) override;
    Bounds WorldBounds() const override;
};

}  // namespace eng
