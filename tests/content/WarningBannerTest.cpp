// The boss warning banner hides no danger: on the 1136 x 640 reference screen it stays clear of
// the band where she jumps (world y -2 to 3, with a margin) and of her column, even at the
// tallest point of its pop-in animation. Read from the run screen's scene and the banner's clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

const std::string kContent = KZ_SOURCE_CONTENT_DIR;
constexpr float kScreenW = 1136, kScreenH = 640, kPx = 64;  // the reference screen: 10 units tall
constexpr float kBandTop = 3.0f, kMargin = 0.25f;            // world y; the camera looks at y 0
constexpr float kHerReach = 2.0f;                            // world x either side of her

nlohmann::json Read(const std::string& rel) {
    std::ifstream in(kContent + "/" + rel, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << rel;
    std::stringstream s;
    s << in.rdbuf();
    return nlohmann::json::parse(s.str());
}

const nlohmann::json* Find(const nlohmann::json& nodes, const std::string& name) {
    for (const auto& n : nodes) {
        if (n.value("name", "") == name) return &n;
        if (n.contains("children"))
            if (const auto* f = Find(n["children"], name)) return f;
    }
    return nullptr;
}

const nlohmann::json& Component(const nlohmann::json& node, const std::string& type) {
    for (const auto& c : node.at("components"))
        if (c.at("type") == type) return c;
    throw std::runtime_error("no " + type);
}

TEST(WarningBanner, StaysClearOfHerBandAndHerColumn) {
    const auto scene = Read("scenes/MainScene.json");
    const auto* banner = Find(scene.at("nodes"), "Warning");
    const auto* start = Find(scene.at("nodes"), "StartingPosition");
    ASSERT_TRUE(banner && start);
    const auto& rt = Component(*banner, "RectTransform");
    // The banner hangs from the top edge (both anchors at y 1, pivot at its top).
    ASSERT_EQ(rt.at("anchorMin")[1], 1);
    ASSERT_EQ(rt.at("anchorMax")[1], 1);
    ASSERT_EQ(rt.at("pivot")[1], 1);
    const float left = rt.at("anchorMin")[0].get<float>() * kScreenW + rt.at("anchoredPosition")[0].get<float>() -
                       rt.at("sizeDelta")[0].get<float>() * rt.at("pivot")[0].get<float>();
    const float top = -rt.at("anchoredPosition")[1].get<float>();  // px down from the screen's top
    float grow = 1;
    for (const auto& curve : Read("anim/run/WarningInit.json").at("curves"))
        if (curve.at("path") == "" && curve.at("property") == "scale")
            for (const auto& k : curve.at("keys")) grow = std::max(grow, k.at("value")[1].get<float>());
    const float bottomY = 5.0f - (top + rt.at("sizeDelta")[1].get<float>() * grow) / kPx;
    EXPECT_GE(bottomY, kBandTop + kMargin) << "the banner reaches down to world y " << bottomY;
    const float leftX = left / kPx - kScreenW / kPx / 2;
    const float herX = start->at("position")[0].get<float>();
    EXPECT_GE(leftX, herX + kHerReach) << "the banner starts at world x " << leftX << ", over her at " << herX;
}

}  // namespace
