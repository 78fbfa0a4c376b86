// The enemies' bullets stand out on every stage, and no two kinds tell apart only by red and
// green. Pictures are rasterised as the game does (SDL_image's SVG loader, the function the
// sprite loader calls) at 64 px per world unit.
//
// Contrast figure of a look over a background pixel: the WCAG contrast ratio between that pixel
// and the look composited over it, taken over the look's edge ring (the drawn pixels within 4 px
// of its outside, where it is less than half covered: halo, outline and rim), and reached by at least a third of the ring. Over a
// stage, the figure is the one that 98 % of the band where she plays reaches: world y -3 to 3
// (from the ground she runs on to the top of her highest jumps), the stage's back, deco and cloud
// strip laid where the run screen draws them. The bar is 3:1, WCAG's contrast for graphical
// objects that must be seen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/content/StagePictures.h"

namespace {

using stagepics::Contrast;
using stagepics::Luminance;
using stagepics::Over;
using stagepics::Raster;
using stagepics::Rasterise;
using stagepics::Rgb;
using stagepics::StageVariants;

// Every look a player must see; the fog is left out (it is a harmless veil that hides things).
const std::vector<std::string> kLooks = {"small", "needle", "star", "spark", "orb", "block", "spike"};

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
    const stagepics::Scenery scenery = stagepics::StageScenery(family, variant, 3.0f, -3.0f);
    std::map<int, std::pair<Rgb, int>> bins;
    Band band;
    for (const Rgb& c : scenery.rows) {
        const int key = (static_cast<int>(c.r) >> 3) << 10 | (static_cast<int>(c.g) >> 3) << 5 | (static_cast<int>(c.b) >> 3);
        auto& [sum, n] = bins[key];
        sum.r += c.r, sum.g += c.g, sum.b += c.b;
        ++n;
        ++band.total;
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
