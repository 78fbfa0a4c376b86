// The ground stands out from the scenery behind it on every stage: the surface's top band (the
// colour she runs on) against the back, deco and cloud strip where the ground meets them.
//
// Figure of a stage: the colour difference (CIELAB, CIE76 ΔE) between the top band's median
// colour (rows 4 to 11 of the centre tile, under its dark top line) and the scenery behind the
// ground, reached by 90 % of the scenery's pixels over world y -4.5 to -1 (the spawner lays
// surfaces from -3 up to -1.5, and gaps show the scenery below them). The bar is ΔE 20: a band
// that differs by less in lightness and hue melts into the scenery at a glance (white snow on
// snowfields, grey stone on grey rock); the dark top line alone does not carry it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/content/StagePictures.h"

namespace {

using stagepics::Linear;
using stagepics::Raster;
using stagepics::Rgb;
using stagepics::Scenery;

constexpr float kBar = 20.0f;
constexpr float kSceneryTop = -1.0f, kSceneryBottom = -4.5f;
constexpr int kBandRow0 = 4, kBandRow1 = 11;

std::array<float, 3> Lab(const Rgb& c) {
    const float r = Linear(c.r), g = Linear(c.g), b = Linear(c.b);
    const float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.9505f, y = 0.2126f * r + 0.7152f * g + 0.0722f * b,
                z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.089f;
    auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

float DeltaE(const std::array<float, 3>& a, const std::array<float, 3>& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// The median colour of the band's opaque pixels, channel by channel.
Rgb BandColour(const Raster& tile) {
    std::array<std::vector<float>, 3> ch;
    for (int y = kBandRow0; y <= kBandRow1 && y < tile.h; ++y)
        for (int x = 0; x < tile.w; ++x) {
            const uint8_t* p = tile.At(x, y);
            if (p[3] < 250) continue;
            for (int k = 0; k < 3; ++k) ch[k].push_back(p[k]);
        }
    float m[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k)
        if (!ch[k].empty()) {
            std::nth_element(ch[k].begin(), ch[k].begin() + ch[k].size() / 2, ch[k].end());
            m[k] = ch[k][ch[k].size() / 2];
        }
    return {m[0], m[1], m[2]};
}

// The difference 90 % of the scenery's pixels reach against the band.
float GroundFigure(const Raster& tile, const Scenery& scenery) {
    const auto band = Lab(BandColour(tile));
    std::vector<float> d;
    d.reserve(scenery.rows.size());
    for (const Rgb& s : scenery.rows) d.push_back(DeltaE(band, Lab(s)));
    const size_t worst = d.size() / 10;
    std::nth_element(d.begin(), d.begin() + worst, d.end());
    return d[worst];
}

Raster Plain(int w, int h, Rgb c) {
    Raster r;
    r.w = w, r.h = h;
    for (int i = 0; i < w * h; ++i)
        r.rgba.insert(r.rgba.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), 255});
    return r;
}

Scenery PlainScenery(int w, int rows, Rgb c, Rgb patch, int patchRows) {
    Scenery s;
    s.w = w;
    for (int row = 0; row < rows; ++row)
        for (int x = 0; x < w; ++x) s.rows.push_back(row < patchRows ? patch : c);
    return s;
}

TEST(GroundContrast, TheFigureFailsABandThatBlendsIn) {
    const Rgb snow{240, 244, 250}, stone{140, 130, 122}, grass{108, 194, 74}, sky{200, 230, 240};
    struct Case {
        const char* what;
        Rgb band, scenery, patch;
        int patchRows;  // of 100: a patch of another colour at the top of the scenery
        bool passes;
    };
    const Case cases[] = {
        {"white snow band on white snow", snow, snow, snow, 0, false},
        {"grey band on grey rock", stone, {150, 138, 128}, stone, 0, false},
        {"stone band on pale sky", stone, sky, sky, 0, true},
        {"grass on pale sky with 8 % of its colour behind it", grass, sky, grass, 8, true},
        {"grass on pale sky with 12 % of its colour behind it", grass, sky, grass, 12, false},
    };
    for (const Case& c : cases) {
        const float f = GroundFigure(Plain(128, 64, c.band), PlainScenery(100, 100, c.scenery, c.patch, c.patchRows));
        EXPECT_EQ(f >= kBar, c.passes) << c.what << ": ΔE " << f;
    }
}

TEST(GroundContrast, TheGroundStandsOutOnEveryStage) {
    const auto stages = stagepics::StageVariants();
    ASSERT_EQ(stages.size(), 24u);
    std::string family;
    float worst = 1e9f;
    std::string worstStage;
    auto report = [&] {
        if (!family.empty()) std::printf("ground contrast %-10s worst ΔE %.1f on %s\n", family.c_str(), worst, worstStage.c_str());
    };
    for (const auto& [fam, var] : stages) {
        if (fam != family) report(), family = fam, worst = 1e9f;
        const std::string dir = "art/stage/" + fam + "/" + var + "/";
        const float f = GroundFigure(stagepics::Rasterise(dir + "center"), stagepics::StageScenery(fam, var, kSceneryTop, kSceneryBottom));
        EXPECT_GE(f, kBar) << "ground on " << fam << "/" << var << ": ΔE " << f << " from the scenery behind it";
        if (f < worst) worst = f, worstStage = fam + "/" + var;
    }
    report();
}

}  // namespace
