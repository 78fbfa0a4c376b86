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

/// The text block in two layers: `plain` holds runs without a colour tag in white (the label's
/// colour tints it when drawn), `colored` the runs with their own colour. The block is the
/// top-left width × height of each layer's texture, which may be larger (room kept for longer
/// text) and is transparent outside it. A layer with no runs is null. Alpha from tags is in both.
struct TextRaster {
    std::shared_ptr<Texture> plain;
    std::shared_ptr<Texture> colored;
    int width = 0, height = 0;  // pixels; 0 when nothing is visible
    // Layers not in use, kept to be drawn into again.
    std::shared_ptr<Texture> sparePlain;
    std::shared_ptr<Texture> spareColored;

    /// Nothing visible; the layers are kept as spares.
    void Clear();
};

/// Renders into `out`, redrawing its textures in place (new ones only the first time a layer is
/// needed, or when the block outgrows it). Glyphs come from the fonts' atlases: text of glyphs
/// drawn before allocates nothing. Throws FontError when a font is missing, before `out` changes.
void RasterizeRichText(const RichText& text, const TextRasterSettings& settings, FontLibrary& fonts, TextRaster& out);

}  // namespace eng
