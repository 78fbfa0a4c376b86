#include "ui/TextRaster.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/Texture.h"
#include "ui/FontLibrary.h"
#include "ui/GlyphAtlas.h"
#include "ui/TextAnchor.h"

namespace eng {
namespace {

struct LineLayout {
    int width = 0;
    int ascent = 0;
    int descent = 0;  // below the baseline, positive
    int advance = 0;  // to the next line's top
    int top = 0;
};

// A run shaped in the measuring pass, drawn in the second.
struct ShapedRun {
    GlyphAtlas* atlas = nullptr;
    GlyphAtlas::Run run;
};

int PixelSize(float size, float scale) { return std::max(1, static_cast<int>(std::lround(size * scale))); }

GlyphAtlas& FontOf(FontLibrary& fonts, const RichStyle& s, float scale) {
    return fonts.Atlas(s.bold, PixelSize(s.size, scale));
}

// Straight-alpha "over" of one glyph pixel of opacity `sa` in colour `rgb` onto `d` (RGBA bytes).
inline void Over(uint8_t* d, float sa, const float (&rgb)[3]) {
    const float da = d[3] / 255.0f;
    const float oa = sa + da * (1 - sa);
    const float keep = da * (1 - sa);
    for (int i = 0; i < 3; ++i) d[i] = static_cast<uint8_t>(std::lround(255.0f * (rgb[i] * sa + d[i] / 255.0f * keep) / oa));
    d[3] = static_cast<uint8_t>(std::lround(255.0f * oa));
}

// What a glyph pixel of one coverage value does in one colour: its opacity, and the pixel it
// leaves on a transparent one (which depends on nothing else). Filled on first use.
struct CoverageTable {
    Color color{-1, -1, -1, -1};
    struct Entry {
        bool ready = false;
        bool skip = false;
        float sa = 0;
        uint8_t onClear[4] = {0, 0, 0, 0};
    } entries[256];

    void Use(const Color& c) {
        if (c == color) return;
        color = c;
        for (Entry& e : entries) e.ready = false;
    }
    const Entry& At(uint32_t coverage, const float (&rgb)[3]) {
        Entry& e = entries[coverage];
        if (!e.ready) {
            e.ready = true;
            e.sa = static_cast<float>(coverage) / 255.0f * color.a;
            e.skip = e.sa <= 0;
            e.onClear[0] = e.onClear[1] = e.onClear[2] = e.onClear[3] = 0;
            if (!e.skip) Over(e.onClear, e.sa, rgb);
        }
        return e;
    }
};

// Composites a run's coverage (w × h bytes) in one colour onto `dst` (RGBA32) at (atX, atY),
// inside the text block's `clipW` × `clipH` (the layer may be larger).
void Composite(SDL_Surface* dst, int clipW, int clipH, const uint8_t* coverage, int w, int h, int atX, int atY, const Color& c) {
    static thread_local CoverageTable table;  // labels mostly keep their colours
    table.Use(c);
    const float rgb[3] = {c.r, c.g, c.b};
    clipW = std::min(clipW, dst->w);
    clipH = std::min(clipH, dst->h);
    for (int y = 0; y < h; ++y) {
        const int dy = atY + y;
        if (dy < 0 || dy >= clipH) continue;
        const uint8_t* src = coverage + static_cast<size_t>(y) * static_cast<size_t>(w);
        uint8_t* row = static_cast<uint8_t*>(dst->pixels) + dy * dst->pitch;
        const int from = std::max(0, -atX), to = std::min(w, clipW - atX);
        for (int x = from; x < to; ++x) {
            if (src[x] == 0) continue;
            const auto& e = table.At(src[x], rgb);
            if (e.skip) continue;
            uint8_t* d = row + (atX + x) * 4;
            if (d[3] == 0) std::memcpy(d, e.onClear, 4);
            else Over(d, e.sa, rgb);
        }
    }
}

// Clears the next texture of a layer in use for a w × h block, or shows nothing of a layer no run
// needs. A texture keeps its size while the block fits: a label whose text changes width (a score)
// draws into the same pixels; one that outgrows its texture probably keeps growing, so the new
// one has room to spare.
SDL_Surface* PrepareLayer(TextLayer& layer, bool used, int w, int h) {
    if (!used) {
        layer.shown = -1;
        return nullptr;
    }
    const int next = layer.last == 0 ? 1 : 0;
    std::shared_ptr<Texture>& t = layer.textures[next];
    bool ok = false;
    if (!t) {
        ok = (t = Texture::Blank(w, h)) != nullptr;
    } else if (t->Width() >= w && t->Height() >= h) {
        ok = t->Clear(t->Width(), t->Height());
    } else {
        ok = t->Clear(std::max(t->Width(), w + w / 4 + 16), std::max(t->Height(), h + h / 4 + 4));
    }
    if (!ok) throw FontError(std::string("cannot make a text image: ") + SDL_GetError());
    layer.shown = layer.last = next;
    return static_cast<SDL_Surface*>(t->Surface());
}

}  // namespace

void TextRaster::Clear() {
    plain.shown = colored.shown = -1;
    width = height = 0;
}

void RasterizeRichText(const RichText& text, const TextRasterSettings& st, FontLibrary& fonts, TextRaster& out) {
    const float scale = st.pixelScale > 0 ? st.pixelScale : 1;
    // Reused from one text to the next: labels change text during play.
    static thread_local std::vector<LineLayout> lines;
    static thread_local std::vector<ShapedRun> shaped;  // never shrunk: each keeps its glyph storage
    static thread_local std::vector<uint8_t> coverage;
    lines.assign(text.lines.size(), LineLayout{});
    size_t runCount = 0;
    for (const RichLine& line : text.lines) runCount += line.runs.size();
    if (shaped.size() < runCount) shaped.resize(runCount);
    int top = 0, width = 0, height = 0;
    bool anyColored = false, anyPlain = false;
    size_t k = 0;
    for (size_t i = 0; i < text.lines.size(); ++i) {
        const RichLine& src = text.lines[i];
        LineLayout& line = lines[i];
        int skip = 0;
        auto measure = [&](const GlyphAtlas& f) {
            line.ascent = std::max(line.ascent, f.Ascent());
            line.descent = std::max(line.descent, -f.Descent());
            skip = std::max(skip, f.LineSkip());
        };
        if (src.runs.empty()) measure(FontOf(fonts, RichStyle{.size = src.endSize}, scale));
        for (const RichRun& run : src.runs) {
            ShapedRun& r = shaped[k++];
            r.atlas = &FontOf(fonts, run.style, scale);
            measure(*r.atlas);
            r.atlas->Shape(run.text, r.run);
            line.width += r.run.width;
            anyColored = anyColored || run.style.hasColor;
            anyPlain = anyPlain || !run.style.hasColor;
        }
        switch (src.lineHeight.mode) {
            case LineHeightMode::Natural: line.advance = static_cast<int>(std::lround(skip * st.lineSpacing)); break;
            case LineHeightMode::Units: line.advance = static_cast<int>(std::lround(src.lineHeight.value * scale)); break;
            case LineHeightMode::Percent: line.advance = static_cast<int>(std::lround(skip * src.lineHeight.value / 100.0f)); break;
        }
        line.top = top;
        top += line.advance;
        width = std::max(width, line.width);
        height = std::max(height, line.top + line.ascent + line.descent);
    }
    if (width <= 0 || height <= 0) {
        out.Clear();
        return;
    }

    SDL_Surface* plain = PrepareLayer(out.plain, anyPlain, width, height);
    SDL_Surface* colored = PrepareLayer(out.colored, anyColored, width, height);
    out.width = width;
    out.height = height;
    k = 0;
    for (size_t i = 0; i < text.lines.size(); ++i) {
        const LineLayout& line = lines[i];
        const int align = HorizontalOf(st.alignment);
        int x = align == 0 ? 0 : align == 1 ? (width - line.width) / 2 : width - line.width;
        for (const RichRun& run : text.lines[i].runs) {
            const ShapedRun& r = shaped[k++];
            const int at = x;
            x += r.run.width;
            if (r.run.width <= 0) continue;  // nothing drawable in this run (a zero-width string)
            coverage.assign(static_cast<size_t>(r.run.width) * static_cast<size_t>(r.run.height), 0);
            r.atlas->Draw(r.run, coverage.data());
            const RichStyle& s = run.style;
            const Color c = s.hasColor ? Color{s.color.r, s.color.g, s.color.b, s.color.a * s.alpha}
                                       : Color{1, 1, 1, s.alpha};
            // The run's image has the face's ascent above its baseline.
            Composite(s.hasColor ? colored : plain, width, height, coverage.data(), r.run.width, r.run.height, at,
                      line.top + line.ascent - r.atlas->Ascent(), c);
        }
    }
}

}  // namespace eng
