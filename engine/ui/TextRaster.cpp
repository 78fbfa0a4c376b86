#include "ui/TextRaster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/Texture.h"
#include "ui/FontLibrary.h"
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

int PixelSize(float size, float scale) { return std::max(1, static_cast<int>(std::lround(size * scale))); }

TTF_Font* FontOf(FontLibrary& fonts, const RichStyle& s, float scale) {
    return static_cast<TTF_Font*>(fonts.Font(s.bold, PixelSize(s.size, scale)));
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

// Composites a glyph image (coverage in its alpha, ARGB8888) in one colour onto `dst` (RGBA32).
void Composite(SDL_Surface* dst, const SDL_Surface* glyphs, int atX, int atY, const Color& c) {
    static thread_local CoverageTable table;  // labels mostly keep their colours
    table.Use(c);
    const float rgb[3] = {c.r, c.g, c.b};
    for (int y = 0; y < glyphs->h; ++y) {
        const int dy = atY + y;
        if (dy < 0 || dy >= dst->h) continue;
        const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(glyphs->pixels) + y * glyphs->pitch);
        uint8_t* row = static_cast<uint8_t*>(dst->pixels) + dy * dst->pitch;
        const int from = std::max(0, -atX), to = std::min(glyphs->w, dst->w - atX);
        for (int x = from; x < to; ++x) {
            const auto& e = table.At(src[x] >> 24, rgb);
            if (e.skip) continue;
            uint8_t* d = row + (atX + x) * 4;
            if (d[3] == 0) std::memcpy(d, e.onClear, 4);
            else Over(d, e.sa, rgb);
        }
    }
}

// Clears the texture of a layer in use (reusing the spare one) at the block's size, or sets the
// layer aside when no run needs it.
SDL_Surface* PrepareLayer(std::shared_ptr<Texture>& layer, std::shared_ptr<Texture>& spare, bool used, int w, int h) {
    if (!used) {
        if (layer) spare = std::move(layer);
        return nullptr;
    }
    if (!layer) layer = std::move(spare);
    const bool ok = layer ? layer->Clear(w, h) : (layer = Texture::Blank(w, h)) != nullptr;
    if (!ok) throw FontError(std::string("cannot make a text image: ") + SDL_GetError());
    return static_cast<SDL_Surface*>(layer->Surface());
}

}  // namespace

void TextRaster::Clear() {
    if (plain) sparePlain = std::move(plain);
    if (colored) spareColored = std::move(colored);
    width = height = 0;
}

void RasterizeRichText(const RichText& text, const TextRasterSettings& st, FontLibrary& fonts, TextRaster& out) {
    const float scale = st.pixelScale > 0 ? st.pixelScale : 1;
    static thread_local std::vector<LineLayout> lines;  // reused: labels change text during play
    lines.assign(text.lines.size(), LineLayout{});
    int top = 0, width = 0, height = 0;
    bool anyColored = false, anyPlain = false;
    for (size_t i = 0; i < text.lines.size(); ++i) {
        const RichLine& src = text.lines[i];
        LineLayout& line = lines[i];
        int skip = 0;
        auto measure = [&](TTF_Font* f) {
            line.ascent = std::max(line.ascent, TTF_FontAscent(f));
            line.descent = std::max(line.descent, -TTF_FontDescent(f));
            skip = std::max(skip, TTF_FontLineSkip(f));
        };
        if (src.runs.empty()) measure(FontOf(fonts, RichStyle{.size = src.endSize}, scale));
        for (const RichRun& run : src.runs) {
            TTF_Font* f = FontOf(fonts, run.style, scale);
            measure(f);
            int w = 0, h = 0;
            if (TTF_SizeUTF8(f, run.text.c_str(), &w, &h) == 0) line.width += w;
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

    SDL_Surface* plain = PrepareLayer(out.plain, out.sparePlain, anyPlain, width, height);
    SDL_Surface* colored = PrepareLayer(out.colored, out.spareColored, anyColored, width, height);
    out.width = width;
    out.height = height;
    const SDL_Color white{255, 255, 255, 255};
    for (size_t i = 0; i < text.lines.size(); ++i) {
        const LineLayout& line = lines[i];
        const int align = HorizontalOf(st.alignment);
        int x = align == 0 ? 0 : align == 1 ? (width - line.width) / 2 : width - line.width;
        for (const RichRun& run : text.lines[i].runs) {
            TTF_Font* f = FontOf(fonts, run.style, scale);
            int advance = 0, h = 0;
            if (TTF_SizeUTF8(f, run.text.c_str(), &advance, &h) != 0) advance = 0;
            const int at = x;
            x += advance;
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(f, run.text.c_str(), white);
            if (!glyphs) continue;  // nothing drawable in this run (a zero-width string)
            if (glyphs->format->format != SDL_PIXELFORMAT_ARGB8888) {
                SDL_Surface* converted = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
                SDL_FreeSurface(glyphs);
                glyphs = converted;
                if (!glyphs) continue;
            }
            const RichStyle& s = run.style;
            const Color c = s.hasColor ? Color{s.color.r, s.color.g, s.color.b, s.color.a * s.alpha}
                                       : Color{1, 1, 1, s.alpha};
            // The rendered line's top is the face's ascent above its baseline.
            Composite(s.hasColor ? colored : plain, glyphs, at, line.top + line.ascent - TTF_FontAscent(f), c);
            SDL_FreeSurface(glyphs);
        }
    }
}

}  // namespace eng
