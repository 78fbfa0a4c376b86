#pragma once
// Private to the UI module (labels keep one): lays out parsed rich text and renders it into textures.
#include <memory>

#include "ui/RichText.h"

namespace eng {

class FontLibrary;
class Texture;

enum class TextAnchor : int;  // engine/ui/TextAnchor.h

struct TextRasterSettings {
    float pixelScale = 1;   // output pixels per reference unit
    float lineSpacing = 1;  // multiplies natural line distances
    TextAnchor alignment{};
};

/// One layer of the text block, in the first of two textures or the other: a new render goes
/// into the one not drawn last, because the GPU may still be drawing the last frame from that one
/// and writing into it would wait for that frame. A label that changes text keeps both; one that
/// never changes has one.
struct TextLayer {
    std::shared_ptr<Texture> textures[2];
    int shown = -1;  // the one holding the block; -1: the layer has no runs
    int last = -1;   // the one drawn into last
    const Texture* Shown() const { return shown >= 0 ? textures[shown].get() : nullptr; }
};

/// The text block in two layers: `plain` holds runs without a colour tag in white (the label's
/// colour tints it when drawn), `colored` the runs with their own colour. The block is the
/// top-left width × height of each layer's texture, which may be larger (room kept for longer
/// text) and is transparent outside it. A layer with no runs shows nothing. Alpha from tags is in both.
struct TextRaster {
    TextLayer plain;
    TextLayer colored;
    int width = 0, height = 0;  // pixels; 0 when nothing is visible

    /// Nothing visible; the textures are kept for the next render.
    void Clear();
};

/// Renders into `out`, redrawing its textures in place (new ones only the first two times a layer
/// is needed, or when the block outgrows one). Glyphs come from the fonts' atlases: text of glyphs
/// drawn before allocates nothing. Throws FontError when a font is missing, before `out` changes.
void RasterizeRichText(const RichText& text, const TextRasterSettings& settings, FontLibrary& fonts, TextRaster& out);

}  // namespace eng
