// The game does not start on a data folder whose config.json it cannot use: it would otherwise
// play a whole session on a key nobody chose, or on none at all, and save nothing.
#include <gtest/gtest.h>

#include "app/GameHost.h"
#include "tests/data/SaveTestKit.h"

namespace kz {
namespace {

struct BadConfiguration {
    const char* what;
    std::string text;   // config.json
    std::string where;  // the part of the message that names the field, or where the JSON breaks
};

void PrintTo(const BadConfiguration& c, std::ostream* os) { *os << c.what; }

class StartupConfiguration : public ::testing::TestWithParam<BadConfiguration> {};

TEST_P(StartupConfiguration, ABadOneStopsTheGameAndLeavesTheSaveAlone) {
    const BadConfiguration& c = GetParam();
    test::DataFolder folder;
    folder.Write("PDATA.bin", test::Text("the player's save"));
    folder.WriteText("config.json", c.text);
    const auto names = folder.Names();

    GameHost host({.contentDir = KZ_SOURCE_CONTENT_DIR, .seed = 1, .dataDir = folder.Path().string()});
    std::string error;
    EXPECT_FALSE(host.Open(error));
    EXPECT_NE(error.find("'" + folder.File("config.json").string() + "'"), std::string::npos) << error;
    EXPECT_NE(error.find(c.where), std::string::npos) << error;
    EXPECT_EQ(error.find("0123456789"), std::string::npos) << "the key's text is shown: " << error;
    EXPECT_EQ(folder.Read(), test::Text("the player's save"));
    EXPECT_EQ(folder.Names(), names);
}

INSTANTIATE_TEST_SUITE_P(
    Files, StartupConfiguration,
    ::testing::Values(
        BadConfiguration{"not JSON", "{\n  \"saveKey\": \"0123456789\n}", "is not valid JSON (line 2, column"},
        BadConfiguration{"not an object", R"(["0123456789abcdefghijklmnopqrstuv"])", "$: expected an object"},
        BadConfiguration{"short key", R"({"saveKey": "0123456789abcdefghijklmnopqrstu"})",
                         "$.saveKey: expected a text of 32 bytes, found one of 31 bytes"},
        BadConfiguration{"long IV", R"({"saveIv": "0123456789abcdefghijklmnopqrstuvw"})",
                         "$.saveIv: expected a text of 32 bytes, found one of 33 bytes"},
        BadConfiguration{"number for the IV", R"({"saveIv": 12})", "$.saveIv: expected a text of 32 bytes, found a number"},
        BadConfiguration{"null key", R"({"saveKey": null})", "$.saveKey: expected a text of 32 bytes, found null"}),
    [](const auto& p) { return test::CaseName(p.param.what); });

TEST(StartupConfigurationDefaults, NoFileOrAnEmptyOneStartsOnTheBuiltInKey) {
    for (const char* text : {static_cast<const char*>(nullptr), " \n"}) {
        test::DataFolder folder;
        if (text) folder.WriteText("config.json", text);
        GameHost host({.contentDir = KZ_SOURCE_CONTENT_DIR, .seed = 1, .dataDir = folder.Path().string()});
        std::string error;
        EXPECT_TRUE(host.Open(error)) << error;
    }
}

}  // namespace
}  // namespace kz
