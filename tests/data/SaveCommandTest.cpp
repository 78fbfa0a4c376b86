/*
 * Runs the save command's verbs on a test folder and checks exit code, output, error text and the
 * files left behind. Files are enciphered with default settings, which the command must arrive at
 * by itself when the folder has no config.json.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "data/GameDataCodec.h"
#include "data/SaveCommand.h"
#include "tests/data/SaveTestKit.h"

namespace kz {
namespace {

struct Outcome {
    int code;
    std::string out, err;
};

// Both streams are caught as text, so a test can tell what was printed as a result from what was
// reported as an error.
Outcome Command(const std::string& verb, const std::filesystem::path& dir) {
    std::ostringstream out, err;
    const int code = RunSaveCommand(verb, dir, out, err);
    return {code, out.str(), err.str()};
}

// GoogleTest builds a new fixture for each test, so files written by one do not reach the next.
class SaveCommand : public ::testing::Test {
protected:
    test::DataFolder folder;
    const AesCryptography cipher = SaveSettings{}.MakeCipher();
};

TEST_F(SaveCommand, ShowPrintsTheRecordAsJsonInFieldOrder) {
    GameDataClass g = GameDataClass::Fresh();
    // The largest unsigned 64-bit value, which would lose digits if it passed through a double or
    // a signed number.
    g.PlayCt = 18446744073709551615ull;
    g.Point = g.ChPoint = Decimal::Add(PlayerDataManagerScript::PointLimit(), Decimal::FromInt(0));
    (*g.LvData)[0] = 250;
    g.ChStageClearNo.reset();
    folder.Write("PDATA.bin", cipher.Encrypt(EncodeGameData(g)));
    const test::Bytes before = folder.Read();

    const Outcome r = Command("show", folder.Path());
    ASSERT_EQ(r.code, 0) << r.err;
    // ordered_json keeps the keys as printed; plain nlohmann::json would sort them by name and
    // hide a wrong order.
    const auto j = nlohmann::ordered_json::parse(r.out);
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    ASSERT_EQ(keys.size(), 16u);
    EXPECT_EQ(keys.front(), "SoundMute");
    EXPECT_EQ(keys.back(), "ChallengeClear");
    EXPECT_EQ(j["PlayCt"].get<uint64_t>(), 18446744073709551615ull);
    // Printed as a string, because 27 digits do not fit a 64-bit JSON number.
    EXPECT_EQ(j["Point"], "999999999999999999999999999");
    EXPECT_EQ(j["LvData"][0], 250);
    EXPECT_TRUE(j["ChStageClearNo"].is_null());
    EXPECT_EQ(j["ReviewCt"], 50);
    EXPECT_EQ(folder.Read(), before);  // looking never repairs

    const Outcome c = Command("check", folder.Path());
    EXPECT_EQ(c.code, 0) << c.err;
    EXPECT_NE(c.out.find("ok"), std::string::npos);
}

TEST_F(SaveCommand, AnUnreadableFileIsReportedAndLeftAlone) {
    // 40 bytes is one 32-byte block and a part of another, so deciphering fails on the length
    // alone.
    folder.Write("PDATA.bin", test::Bytes(40, 0x55));
    for (const char* verb : {"show", "check"}) {
        const Outcome r = Command(verb, folder.Path());
        EXPECT_EQ(r.code, 1) << verb;
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find("cannot be read"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("32-byte"), std::string::npos) << r.err;
    }
    EXPECT_EQ(folder.Read(), test::Bytes(40, 0x55));
    // No backup or repaired copy may appear beside the file.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"PDATA.bin"});
}

TEST_F(SaveCommand, MissingFileBadConfigurationAndUnknownVerbFail) {
    Outcome r = Command("check", folder.Path());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("no save file"), std::string::npos) << r.err;

    folder.WriteText("config.json", R"({"saveKey": "short"})");
    r = Command("show", folder.Path());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("config.json"), std::string::npos) << r.err;
    // The message names the file at fault but must not repeat the key text found in it.
    EXPECT_EQ(r.err.find("short"), std::string::npos) << r.err;

    // The bad config.json is still in place, yet the answer is the usage error 2 and not 1.
    r = Command("fix", folder.Path());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("show or check"), std::string::npos);
}

}  // namespace
}  // namespace kz
