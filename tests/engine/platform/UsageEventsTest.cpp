/*
 * Checks the usage log, a file with one JSON object per line, by recording events and parsing the
 * file again. The sequence number ties the tests together: it starts at 1, carries on in a new
 * session and across rotation, and is not used up by a failed write.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "engine/platform/UsageEvents.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    // A line break written raw inside a value would split its event over two lines, and parsing
    // would throw.
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));  // throws if not JSON
    return out;
}

TEST(UsageEvents, EachEventIsOneJsonLineWithItsFields) {
    test::TempFolder tmp;
    eng::UsageEvents events({.folder = tmp.Path()});
    // The quotes and the line break need escaping, and the four values cover text, integer,
    // fraction and boolean.
    ASSERT_TRUE(events.Record("shop", {{"item", "blade \"quoted\"\nline two"}, {"count", 3}, {"ratio", 0.5}, {"first", true}}));
    ASSERT_TRUE(events.LevelStart(7));
    ASSERT_TRUE(events.Record("bare"));

    EXPECT_EQ(events.File(), tmp / "usage-events.jsonl");
    const auto lines = ReadLines(events.File());
    ASSERT_EQ(lines.size(), 3u);
    const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["seq"], i + 1);
        EXPECT_TRUE(std::regex_match(lines[i]["time"].get<std::string>(), iso)) << lines[i];
    }
    EXPECT_EQ(lines[0]["event"], "shop");
    EXPECT_EQ(lines[0]["params"],
              nlohmann::json({{"item", "blade \"quoted\"\nline two"}, {"count", 3}, {"ratio", 0.5}, {"first", true}}));
    EXPECT_EQ(lines[1]["event"], "level_start");
    EXPECT_EQ(lines[1]["params"], nlohmann::json({{"level", 7}}));
    // An event without parameters still has an empty "params" object.
    EXPECT_EQ(lines[2]["params"], nlohmann::json::object());
}

TEST(UsageEvents, NumberingContinuesInTheNextSession) {
    test::TempFolder tmp;
    {
        eng::UsageEvents first({.folder = tmp.Path()});
        first.LevelStart(1);
        first.LevelStart(2);
    }
    // The first object is already destroyed, so the number can only come from the file.
    eng::UsageEvents second({.folder = tmp.Path()});
    EXPECT_EQ(second.LastSequence(), 2u);
    second.Record("again");
    EXPECT_EQ(ReadLines(second.File()).back()["seq"], 3);
}

TEST(UsageEvents, UnwritableFileIsReportedNotThrown) {
    test::TempFolder tmp;
    std::ofstream(tmp / "plain") << "x";
    eng::UsageEvents events({.folder = tmp / "plain" / "sub"});
    // Starts as true, so the check below passes only if Record really returned false.
    bool ok = true;
    EXPECT_NO_THROW(ok = events.Record("lost", {{"why", "no folder"}}));
    EXPECT_FALSE(ok);
    EXPECT_EQ(events.LastSequence(), 0u);
    // Bad UTF-8 in a value does not cost the event.
    eng::UsageEvents good({.folder = tmp.Path()});
    // The length is explicit, and neither byte can occur in valid UTF-8.
    EXPECT_TRUE(good.Record("bytes", {{"raw", std::string_view("\xff\xfe", 2)}}));
}

// A full file is set aside as .1 (one old file only) and the numbering goes on in the new one.
TEST(UsageEvents, AFullFileIsRotatedKeepingOneOldFile) {
    test::TempFolder tmp;
    const auto file = tmp / "usage-events.jsonl";
    // Twelve events must fill 200 bytes at least once, but not so often that the checks below lose
    // track.
    eng::UsageEvents usage({.folder = tmp.Path(), .rotateBytes = 200});
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(usage.LevelStart(i));
    const auto current = ReadLines(file), old = ReadLines(tmp / "usage-events.jsonl.1");
    ASSERT_FALSE(current.empty());
    ASSERT_FALSE(old.empty());
    // The extra 100 bytes leave room for a line that takes the file past its limit.
    EXPECT_LE(std::filesystem::file_size(tmp / "usage-events.jsonl.1"), 200u + 100u);
    // No event is lost or numbered twice where the old file ends and the new one begins.
    EXPECT_EQ(old.back()["seq"].get<int>() + 1, current.front()["seq"].get<int>());
    EXPECT_EQ(current.back()["seq"], 12);
    EXPECT_FALSE(std::filesystem::exists(tmp / "usage-events.jsonl.2"));
    eng::UsageEvents next({.folder = tmp.Path(), .rotateBytes = 200});
    EXPECT_EQ(next.LastSequence(), 12u);
}

}  // namespace
