// The enemies' bullets stand out on every stage, and no two kinds tell apart only by red and
// green. Pictures are rasterised as the game does (SDL_image's SVG loader, the function the
// sprite loader calls) at 64 px per world unit.
//
// Contrast figure of a look over a background pixel: the WCAG contrast ratio between that pixel
// and the look composited over it, taken over the look's edge ring (the drawn pixels within 4 px
// of its outside, where it is less than half covered: halo, outline and rim), and reached by at least a third of the ring. Over a
// stage, the figure is the one that 98 % of the band where she plays reaches: world y -3 to 3
// (from the ground she runs on to the top of her highest jumps), the stage's back, deco and the
// run's clouds laid where the run screen draws them. The bar is 3:1, WCAG's contrast for graphical
// objects that must be seen.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/SvgSize.h"

namespace {

const std::string kContent = KZ_SOURCE_CONTENT_DIR;
constexpr int kPx = 64;  // pixels per world unit

// Every look a player must see; the fog is left out (it is a harmless veil that hides things).
const std::vector<std::string> kLooks = {"small", "needle", "star", "spark", "orb", "block", "spike"};

struct Raster {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;  // straight alpha, rows top down
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// content/<path>.svg at its reference size (64 px a unit).
Raster Rasterise(const std::string& path) {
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

float Linear(float c255) {
    const float c = c255 / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float Luminance(const Rgb& c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }
float Contrast(float la, float lb) { return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f); }

// `top` with alpha a (0..1) over `under`, blended as the renderer blends: in sRGB values.
Rgb Over(const uint8_t* top, const Rgb& under) {
    const float a = top[3] / 255.0f;
    return {top[0] * a + under.r * (1 - a), top[1] * a + under.g * (1 - a), top[2] * a + under.b * (1 - a)};
}

// The drawn pixels within `reach` px of the outside (less than half covered, or off the picture).
struct RingPixel {
    int x, y;
    std::array<uint8_t, 4> rgba;
};
std::vector<RingPixel> EdgeRing(const Raster& r, int reach = 4) {
    auto outside = [&](int x, int y) { return x < 0 || y < 0 || x >= r.w || y >= r.h || r.At(x, y)[3] < 128; };
    std::vector<RingPixel> ring;
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            if (outside(x, y)) continue;
            bool near = false;
            for (int dy = -reach; dy <= reach && !near; ++dy)
                for (int dx = -reach; dx <= reach && !near; ++dx)
                    near = dx * dx + dy * dy <= reach * reach && outside(x + dx, y + dy);
            if (near) {
                const uint8_t* p = r.At(x, y);
                ring.push_back({x, y, {p[0], p[1], p[2], p[3]}});
            }
        }
    return ring;
}

// The band's pixels as colour bins (5 bits a channel) with their counts and mean colours.
struct Band {
    std::vector<Rgb> colour;
    std::vector<int> count;
    int total = 0;
};

Band StageBand(const std::string& family, const std::string& variant) {
    const std::string dir = "art/stage/" + family + "/" + variant + "/";
    const Raster back = Rasterise(dir + "back"), deco = Rasterise(dir + "deco");
    // A stage under a roof has no cloud strip.
    const bool hasClouds = std::ifstream(kContent + "/" + dir + "clouds.svg").good();
    const Raster clouds = hasClouds ? Rasterise(dir + "clouds") : Raster{};
    // Where the run screen lays them: back over y -5..5, deco over -5.5..4.5, clouds over
    // 1.7..4.7, all stretched over the same width, so their columns meet.
    struct Layer {
        const Raster* r;
        float top, height;
    };
    const Layer layers[] = {{&back, 5.0f, 10.0f}, {&deco, 4.5f, 10.0f}, {&clouds, 4.7f, 3.0f}};
    std::map<int, std::pair<Rgb, int>> bins;
    Band band;
    for (int row = 0; row < 6 * kPx; ++row) {
        const float y = 3.0f - (row + 0.5f) / kPx;
        for (int x = 0; x < back.w; ++x) {
            Rgb c;
            for (const Layer& l : layers) {
                if (l.r->w == 0) continue;
                const float v = (l.top - y) / l.height;
                if (v < 0 || v >= 1) continue;
                const int py = static_cast<int>(v * l.r->h), px = x * l.r->w / back.w;
                c = Over(l.r->At(px, py), c);
            }
            const int key = (static_cast<int>(c.r) >> 3) << 10 | (static_cast<int>(c.g) >> 3) << 5 | (static_cast<int>(c.b) >> 3);
            auto& [sum, n] = bins[key];
            sum.r += c.r, sum.g += c.g, sum.b += c.b;
            ++n;
            ++band.total;
        }
    }
    for (const auto& [key, bin] : bins) {
        const auto& [sum, n] = bin;
        band.colour.push_back({sum.r / n, sum.g / n, sum.b / n});
        band.count.push_back(n);
    }
    return band;
}

// The figure reached by at least a third of the ring over one background colour.
float RingFigure(const std::vector<RingPixel>& ring, const Rgb& under, std::vector<float>& scratch) {
    const float lu = Luminance(under);
    scratch.clear();
    for (const auto& p : ring) scratch.push_back(Contrast(Luminance(Over(p.rgba.data(), under)), lu));
    const size_t third = scratch.size() / 3;
    std::nth_element(scratch.begin(), scratch.begin() + third, scratch.end(), std::greater<float>());
    return scratch[third];
}

// The figure that 98 % of the band's pixels reach.
float StageFigure(const std::vector<RingPixel>& ring, const Band& band) {
    std::vector<std::pair<float, int>> figures;
    std::vector<float> scratch;
    for (size_t i = 0; i < band.colour.size(); ++i) figures.emplace_back(RingFigure(ring, band.colour[i], scratch), band.count[i]);
    std::sort(figures.begin(), figures.end());
    int seen = 0;
    for (const auto& [f, n] : figures)
        if ((seen += n) >= band.total * 0.02) return f;
    return figures.back().first;
}

std::vector<std::pair<std::string, std::string>> StageVariants() {
    const auto design = nlohmann::json::parse(ReadText(std::string(KZ_SOURCE_CONTENT_DIR) + "/../tools/areas/design.json"));
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& f : design.at("families"))
        for (const auto& v : f.at("variants")) out.emplace_back(f.at("id").get<std::string>(), v.at("id").get<std::string>());
    return out;
}

TEST(TamaContrast, EveryLookStandsOutOnEveryStage) {
    constexpr float kBar = 3.0f;
    const auto stages = StageVariants();
    ASSERT_EQ(stages.size(), 24u);
    std::vector<Band> bands;
    for (const auto& [family, variant] : stages) bands.push_back(StageBand(family, variant));
    for (const std::string& look : kLooks) {
        const auto ring = EdgeRing(Rasterise("art/tama/" + look));
        ASSERT_GT(ring.size(), 20u) << look;
        float worst = 1e9f;
        std::string worstStage;
        for (size_t s = 0; s < stages.size(); ++s) {
            const std::string stage = stages[s].first + "/" + stages[s].second;
            const float f = StageFigure(ring, bands[s]);
            EXPECT_GE(f, kBar) << "bullet " << look << " on " << stage << ": contrast " << f << ":1";
            if (f < worst) worst = f, worstStage = stage;
        }
        std::printf("contrast %-7s worst %.2f:1 on %s\n", look.c_str(), worst, worstStage.c_str());
    }
}

// Colour-blind players tell kinds apart by shape: two looks whose outlines (edge rings), laid
// over each other centre on centre at their size, share more than half of their pixels must
// differ in colour even as a deuteranope sees them (Machado et al. 2009, full severity).
TEST(TamaContrast, NoTwoKindsDifferOnlyByRedAndGreen) {
    struct Look {
        std::set<std::pair<int, int>> outline;  // from the picture's centre
        Rgb deut;                               // mean drawn colour, as a deuteranope sees it
    };
    std::map<std::string, Look> looks;
    for (const std::string& name : kLooks) {
        const Raster r = Rasterise("art/tama/" + name);
        Look look;
        for (const RingPixel& p : EdgeRing(r)) look.outline.emplace(p.x - r.w / 2, p.y - r.h / 2);
        double sum[3] = {0, 0, 0}, n = 0;
        for (int i = 0; i < r.w * r.h; ++i) {
            const uint8_t* p = &r.rgba[static_cast<size_t>(i) * 4];
            if (p[3] < 128) continue;
            const float red = p[0], green = p[1], blue = p[2];
            sum[0] += 0.367322f * red + 0.860646f * green - 0.227968f * blue;
            sum[1] += 0.280085f * red + 0.672501f * green + 0.047413f * blue;
            sum[2] += -0.011820f * red + 0.042940f * green + 0.968881f * blue;
            ++n;
        }
        look.deut = {static_cast<float>(sum[0] / n), static_cast<float>(sum[1] / n), static_cast<float>(sum[2] / n)};
        looks.emplace(name, std::move(look));
    }
    float most = 0;
    std::string mostPair;
    for (auto a = looks.begin(); a != looks.end(); ++a)
        for (auto b = std::next(a); b != looks.end(); ++b) {
            size_t both = 0;
            for (const auto& p : a->second.outline) both += b->second.outline.count(p);
            const float shared = static_cast<float>(both) / (a->second.outline.size() + b->second.outline.size() - both);
            const Rgb &da = a->second.deut, &db = b->second.deut;
            const float colour = std::hypot(da.r - db.r, da.g - db.g, da.b - db.b);
            EXPECT_TRUE(shared <= 0.5f || colour >= 40.0f)
                << a->first << " and " << b->first << ": outlines share " << shared << ", colours as a deuteranope sees them "
                << colour << " apart";
            if (shared > most) most = shared, mostPair = a->first + " and " + b->first;
        }
    std::printf("outlines most alike: %s, sharing %.2f\n", mostPair.c_str(), most);
}

}  // namespace
