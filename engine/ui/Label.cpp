/*
 * Keeps a rendered image of the text and places it in the node's rect as up to two draw commands,
 * plain layer first and coloured layer second. Both Draw and PreferredSize go through Refresh,
 * which returns at once while the remembered inputs still match.
 */
#include "ui/Label.h"

#include <cmath>

#include "core/Node.h"
#include "render/Texture.h"
#include "ui/FontLibrary.h"
#include "ui/RectTransform.h"
#include "ui/RichText.h"
#include "ui/TextRaster.h"

namespace eng {

void Label::Refresh(float pixelScale) {
    if (Matches(rendered_, pixelScale)) return;
    const float scale = pixelScale > 0 ? pixelScale : 1;
    if (!text.empty() && fontSize > 0) {
        ParseRichText(text, {.size = fontSize, .bold = bold}, rich_);
        // A missing font throws before anything changes: the next frame tries again.
        RasterizeRichText(rich_, {.pixelScale = scale, .lineSpacing = lineSpacing, .alignment = alignment},
                          FontLibrary::Shared(), raster_);
    } else {
        raster_.Clear();
    }
    rendered_.text.assign(text);
    rendered_.fontSize = fontSize;
    rendered_.bold = bold;
    rendered_.alignment = alignment;
    rendered_.lineSpacing = lineSpacing;
    // Keeps the scale as passed, even when zero or negative, so the next comparison matches;
    // renderedScale_ holds the usable value and is never zero for the division in PreferredSize.
    rendered_.pixelScale = pixelScale;
    renderedScale_ = scale;
    ++renderCount_;
}

Vec2 Label::PreferredSize() {
    Refresh(RectTransform::MappingOf(GetNode()).scaleFactor);
    return {static_cast<float>(raster_.width) / renderedScale_, static_cast<float>(raster_.height) / renderedScale_};
}

void Label::Draw(UiDrawContext& ctx, const UiSpace& space, float alpha) {
    Refresh(ctx.mapping.scaleFactor);
    if (raster_.width <= 0 || raster_.height <= 0) return;
    const Color c = DrawColor(alpha);
    if (c.a <= 0) return;
    const RectF r = ctx.mapping.ToPixels(space.CanvasRect());
    const float sx = std::fabs(space.scale.x), sy = std::fabs(space.scale.y);
    // The raster is already in output pixels, so just the node's own scale is applied.
    const float w = static_cast<float>(raster_.width) * sx, h = static_cast<float>(raster_.height) * sy;
    const int ha = HorizontalOf(alignment), va = VerticalOf(alignment);
    // A 40-wide block in a 100-wide rect starts at 0, 30 or 60; a 140-wide one, centred, starts at
    // -20 and overflows evenly.
    float x = ha == 0 ? r.x : ha == 1 ? r.x + (r.w - w) * 0.5f : r.x + r.w - w;
    float y = va == 0 ? r.y : va == 1 ? r.y + (r.h - h) * 0.5f : r.y + r.h - h;
    if (sx == 1 && sy == 1) {
        // Whole pixels keep unscaled glyphs crisp.
        x = std::round(x);
        y = std::round(y);
    }
    DrawCommand cmd;
    cmd.src = {0, 0, static_cast<float>(raster_.width), static_cast<float>(raster_.height)};  // the block of its layers
    cmd.dst = {x, y, w, h};
    cmd.flipX = space.scale.x < 0;
    cmd.flipY = space.scale.y < 0;
    cmd.tag = Id().index;
    if (const Texture* plain = raster_.plain.Shown()) {
        cmd.texture = plain;
        cmd.color = c;
        ctx.list.Add(cmd);
    }
    if (const Texture* colored = raster_.colored.Shown()) {
        const Color t = Tint();
        cmd.texture = colored;
        // Coloured runs take the tint but not the label's own colour, while c.a still carries its
        // alpha and the groups'.
        cmd.color = {t.r, t.g, t.b, c.a};
        ctx.list.Add(cmd);
    }
}

}  // namespace eng
