#pragma once
// Text in a node's rect, with rich-text markup (engine/ui/RichText.h), in the M+ fonts.
//
// Sizes are reference units (rendered at the canvas' pixel scale, so text stays sharp on any
// output). `alignment` places the text block in the rect and aligns its lines; text does not wrap
// (break lines with "\n"); it may overflow the rect. `lineSpacing` multiplies the font's own line
// distance. Untagged text is drawn in `color`; <color> runs keep their own colour; the alpha of
// `color`, of canvas groups and of <alpha> tags multiply.
//
// The rendered text is kept: it is rendered again only when the text, the size, bold, alignment,
// line spacing or the canvas' pixel scale change, never for colour or alpha (tweens that blink a
// label cost nothing), and only when it is drawn or its size is asked for (headless frames that
// nobody keeps render no text). A new render redraws one of the label's own two textures in place
// (engine/ui/TextRaster.h), reuses its parsed text and takes its glyphs from the fonts' atlases,
// so a score counting up allocates nothing. Labels take no touches unless raycastTarget is set.
#include <memory>
#include <string>
#include <string_view>

#include "ui/Graphic.h"
#include "ui/RichText.h"
#include "ui/TextAnchor.h"
#include "ui/TextRaster.h"

namespace eng {

class Texture;

class Label : public Graphic {
public:
    std::string text;
    float fontSize = 32;  // reference units
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;

    Label() { raycastTarget = false; }

    template <class V>
    void Fields(V& v) {
        v("text", text);
        v("fontSize", fontSize);
        v("color", color);
        v("bold", bold);
        v("alignment", alignment);
        v("lineSpacing", lineSpacing);
        v("raycastTarget", raycastTarget);
    }

    void SetText(std::string t) { text = std::move(t); }
    /// Copies into the current text, reusing its storage: no allocation for text that fits.
    void SetText(std::string_view t) {
        if (text != t) text.assign(t.data(), t.size());
    }
    void SetText(const char* t) { SetText(std::string_view(t)); }

    void Draw(UiDrawContext& ctx, const UiSpace& space, float alpha) override;

    /// Renders now if anything that shapes the text changed since the last render, for output
    /// pixels per reference unit `pixelScale`. Throws FontError when the fonts are missing.
    void Refresh(float pixelScale);
    /// The size of the text block in canvas units, rendered for the current canvas first.
    Vec2 PreferredSize();
    /// Renders so far.
    int RenderCount() const { return renderCount_; }
    /// The last render: untagged text in white, and the runs with their own colour, each in the
    /// top-left TextPixelSize() of its texture (transparent around it); each null when it has no runs.
    const Texture* PlainTexture() const { return raster_.plain.Shown(); }
    const Texture* ColoredTexture() const { return raster_.colored.Shown(); }
    Vec2 TextPixelSize() const { return {static_cast<float>(raster_.width), static_cast<float>(raster_.height)}; }

private:
    struct Shape {
        std::string text;
        float fontSize = -1;
        bool bold = false;
        TextAnchor alignment = TextAnchor::UpperLeft;
        float lineSpacing = 0;
        float pixelScale = 0;
    };
    bool Matches(const Shape& s, float pixelScale) const {
        return s.pixelScale == pixelScale && s.fontSize == fontSize && s.bold == bold && s.alignment == alignment &&
               s.lineSpacing == lineSpacing && s.text == text;
    }

    Shape rendered_;
    RichText rich_;  // parsed text of the last render, refilled in place
    TextRaster raster_;
    float renderedScale_ = 1;
    int renderCount_ = 0;
};

}  // namespace eng
