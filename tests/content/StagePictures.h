#pragma once
// Pictures as the game rasterises them (SDL_image's SVG loader, the function the sprite loader
// calls) at 64 px per world unit, colours and contrast (WCAG), and the stage scenery of the run
// screen: back, deco and the stage's cloud strip laid where the run screen draws them.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/SvgSize.h"

namespace stagepics {

inline const std::string kContent = KZ_SOURCE_CONTENT_DIR;
constexpr int kPx = 64;  // pixels per world unit

struct Raster {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;  // straight alpha, rows top down
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline bool Exists(const std::string& path) { return std::ifstream(kContent + "/" + path + ".svg").good(); }

// content/<path>.svg at its reference size (64 px a unit).
inline Raster Rasterise(const std::string& path) {
    const std::string file = kContent + "/" + path + ".svg";
    const std::string text = ReadText(file);
    eng::SvgExtent size;
    Raster r;
    if (!eng::ReadSvgSize(text, size)) {
        ADD_FAILURE() << file << ": no size";
        return r;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, static_cast<int>(std::lround(size.width)), static_cast<int>(std::lround(size.height)));
    SDL_RWclose(rw);
    if (!raw) {
        ADD_FAILURE() << file << ": " << IMG_GetError();
        return r;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    r.w = s->w;
    r.h = s->h;
    r.rgba.resize(static_cast<size_t>(r.w) * r.h * 4);
    for (int y = 0; y < r.h; ++y)
        std::memcpy(&r.rgba[static_cast<size_t>(y) * r.w * 4], static_cast<const uint8_t*>(s->pixels) + y * s->pitch, r.w * 4);
    SDL_FreeSurface(s);
    return r;
}

struct Rgb {
    float r = 0, g = 0, b = 0;  // sRGB 0..255
};

inline float Linear(float c255) {
    const float c = c255 / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
inline float Luminance(const Rgb& c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }
inline float Contrast(float la, float lb) { return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f); }

// `top` with alpha a (0..1) over `under`, blended as the renderer blends: in sRGB values.
inline Rgb Over(const uint8_t* top, const Rgb& under) {
    const float a = top[3] / 255.0f;
    return {top[0] * a + under.r * (1 - a), top[1] * a + under.g * (1 - a), top[2] * a + under.b * (1 - a)};
}

// The run screen's scenery of one stage, one colour per pixel of the back picture's width, over a
// band of world y (64 rows a unit).
struct Scenery {
    int w = 0;
    std::vector<Rgb> rows;  // row by row from y `top` down
    const Rgb& At(int x, int row) const { return rows[static_cast<size_t>(row) * w + x]; }
};

inline Scenery StageScenery(const std::string& family, const std::string& variant, float top, float bottom) {
    const std::string dir = "art/stage/" + family + "/" + variant + "/";
    const Raster back = Rasterise(dir + "back"), deco = Rasterise(dir + "deco");
    // A stage under a roof has no cloud strip.
    const Raster clouds = Exists(dir + "clouds") ? Rasterise(dir + "clouds") : Raster{};
    // Where the run screen lays them: back over y -5..5, deco over -5.5..4.5, clouds over
    // 1.7..4.7, all stretched over the same width, so their columns meet.
    struct Layer {
        const Raster* r;
        float top, height;
    };
    const Layer layers[] = {{&back, 5.0f, 10.0f}, {&deco, 4.5f, 10.0f}, {&clouds, 4.7f, 3.0f}};
    Scenery out;
    out.w = back.w;
    const int n = static_cast<int>(std::lround((top - bottom) * kPx));
    out.rows.reserve(static_cast<size_t>(n) * back.w);
    for (int row = 0; row < n; ++row) {
        const float y = top - (row + 0.5f) / kPx;
        for (int x = 0; x < back.w; ++x) {
            Rgb c;
            for (const Layer& l : layers) {
                if (l.r->w == 0) continue;
                const float v = (l.top - y) / l.height;
                if (v < 0 || v >= 1) continue;
                const int py = static_cast<int>(v * l.r->h), px = x * l.r->w / back.w;
                c = Over(l.r->At(px, py), c);
            }
            out.rows.push_back(c);
        }
    }
    return out;
}

// Every stage variant of the area design table, as (family, variant).
inline std::vector<std::pair<std::string, std::string>> StageVariants() {
    const auto design = nlohmann::json::parse(ReadText(kContent + "/../tools/areas/design.json"));
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& f : design.at("families"))
        for (const auto& v : f.at("variants")) out.emplace_back(f.at("id").get<std::string>(), v.at("id").get<std::string>());
    return out;
}

}  // namespace stagepics
