#include "render/ScrollingQuad.h"

#include <cmath>

#include "core/Node.h"
#include "render/Texture.h"

namespace eng {

Bounds ScrollingQuad::WorldBounds() const {
    if (!sprite && !(size.x > 0 && size.y > 0)) return Renderable::WorldBounds();
    const Node& n = GetNode();
    const Vec3 s = n.LossyScale();
    const Vec2 base = size.x > 0 && size.y > 0 ? size : sprite->Size();
    return {n.Position(), {0.5f * base.x * std::fabs(s.x), 0.5f * base.y * std::fabs(s.y), 0}};
}

void ScrollingQuad::Draw(DrawList& list, const CameraView& view) {
    if (!sprite || color.a <= 0) return;
    const Node& n = GetNode();
    const Vec3 p = n.Position();
    const Vec3 s = n.LossyScale();
    const Vec2 base = size.x > 0 && size.y > 0 ? size : sprite->Size();
    const float w = base.x * std::fabs(s.x) * view.pixelsPerUnit;
    const float h = base.y * std::fabs(s.y) * view.pixelsPerUnit;
    if (w <= 0 || h <= 0) return;
    const Vec2 c = view.ToScreen(p.x, p.y);
    const RectF rect{c.x - w * 0.5f, c.y - h * 0.5f, w, h};
    const RectF& v = view.pixels;
    if (rect.x > v.x + v.w || rect.x + rect.w < v.x || rect.y > v.y + v.h || rect.y + rect.h < v.y) return;

    const Texture& tex = sprite->GetTexture();
    const float tw = static_cast<float>(tex.Width());
    const float th = static_cast<float>(tex.Height());
    // A positive x offset moves the picture left (texture coordinates advance), as in materials.
    const float u = textureOffset.x - std::floor(textureOffset.x);
    const float t = textureOffset.y - std::floor(textureOffset.y);
    // Columns: [u, 1) then [0, u) of the texture; rows likewise, texture v counting from the bottom.
    const float colSplit = (1.0f - u) * w;
    const float rowSplit = (1.0f - t) * h;  // from the bottom of the rectangle
    struct Piece { float sx, sw, dx, dw; };
    const Piece cols[2] = {{u * tw, (1.0f - u) * tw, 0, colSplit}, {0, u * tw, colSplit, w - colSplit}};
    const Piece rows[2] = {{t * th, (1.0f - t) * th, 0, rowSplit}, {0, t * th, rowSplit, h - rowSplit}};
    for (const Piece& col : cols) {
        if (col.dw < 0.5f || col.sw < 0.5f) continue;
        for (const Piece& row : rows) {
            if (row.dw < 0.5f || row.sw < 0.5f) continue;
            DrawCommand cmd;
            cmd.texture = &tex;
            // Texture rows count from the top; rows of the rectangle are laid from its bottom.
            cmd.src = {col.sx, th - row.sx - row.sw, col.sw, row.sw};
            cmd.dst = {rect.x + col.dx, rect.y + h - row.dx - row.dw, col.dw, row.dw};
            cmd.color = color;
            cmd.clip = view.pixels;
            cmd.tag = Id().index;
            list.Add(cmd);
        }
    }
}

}  // namespace eng
