#include "engine/ui/TextRaster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/Texture.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/TextAnchor.h"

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

SDL_Surface* NewLayer(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) throw FontError(std::string("cannot make a text image: ") + SDL_GetError());
    std::memset(s->pixels, 0, static_cast<size_t>(s->pitch) * static_cast<size_t>(h));
    return s;
}

// Straight-alpha "over" of a glyph image (coverage in its alpha) in one colour onto `dst`.
void Composite(SDL_Surface* dst, const SDL_Surface* glyphs, int atX, int atY, const Color& c) {
    for (int y = 0; y < glyphs->h; ++y) {
        const int dy = atY + y;
        if (dy < 0 || dy >= dst->h) continue;
        const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(glyphs->pixels) + y * glyphs->pitch);
        uint8_t* row = static_cast<uint8_t*>(dst->pixels) + dy * dst->pitch;
        for (int x = 0; x < glyphs->w; ++x) {
            const int dx = atX + x;
            if (dx < 0 || dx >= dst->w) continue;
            const float sa = static_cast<float>(src[x] >> 24) / 255.0f * c.a;
            if (sa <= 0) continue;
            uint8_t* d = row + dx * 4;
            const float da = d[3] / 255.0f;
            const float oa = sa + da * (1 - sa);
            const float keep = da * (1 - sa);
            const float rgb[3] = {c.r, c.g, c.b};
            for (int i = 0; i < 3; ++i)
                d[i] = static_cast<uint8_t>(std::lround(255.0f * (rgb[i] * sa + d[i] / 255.0f * keep) / oa));
            d[3] = static_cast<uint8_t>(std::lround(255.0f * oa));
        }
    }
}

std::shared_ptr<Texture> ToTexture(SDL_Surface* s) {
    std::shared_ptr<Texture> t = Texture::FromSurface(s);
    SDL_FreeSurface(s);
    if (!t) throw FontError(std::string("cannot make a text texture: ") + SDL_GetError());
    return t;
}

}  // namespace

TextRaster RasterizeRichText(const RichText& text, const TextRasterSettings& st, FontLibrary& fonts) {
    const float scale = st.pixelScale > 0 ? st.pixelScale : 1;
    std::vector<LineLayout> lines(text.lines.size());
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
    TextRaster out;
    if (width <= 0 || height <= 0) return out;

    SDL_Surface* plain = anyPlain ? NewLayer(width, height) : nullptr;
    SDL_Surface* colored = anyColored ? NewLayer(width, height) : nullptr;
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
    out.width = width;
    out.height = height;
    if (plain) out.plain = ToTexture(plain);
    if (colored) out.colored = ToTexture(colored);
    return out;
}

}  // namespace eng
