#include <gtest/gtest.h>

#include <sstream>

#include "app/CommandLine.h"

namespace {

struct Case {
    std::vector<const char*> args;
    std::optional<int> exit;  // empty: the program goes on
};

class CommandLine : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLine, ExitCodes) {
    std::vector<const char*> argv{"kazekiri"};
    argv.insert(argv.end(), GetParam().args.begin(), GetParam().args.end());
    kz::LaunchOptions opt;
    std::ostringstream out, err;
    EXPECT_EQ(kz::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), opt, out, err), GetParam().exit);
    if (GetParam().exit == 2) {
        EXPECT_NE(err.str().find("Usage: kazekiri"), std::string::npos) << err.str();
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, CommandLine,
                         ::testing::Values(Case{{}, std::nullopt}, Case{{"--help"}, 0},
                                           Case{{"--headless", "--fast", "--frames", "600", "--seed", "7"}, std::nullopt},
                                           Case{{"--no-such-flag"}, 2}, Case{{"--frames", "abc"}, 2},
                                           Case{{"--frames", "-3"}, 2}, Case{{"--seed", "x"}, 2},
                                           Case{{"--scene"}, 2}, Case{{"--content-dir", "/no/such/dir"}, 2},
                                           Case{{"--window", "800x600"}, std::nullopt}, Case{{"--window", "800"}, 2},
                                           Case{{"--window", "10x10"}, 2}, Case{{"--window", "800x600x"}, 2},
                                           Case{{"save", "show", "--data-dir", "/tmp/kz"}, std::nullopt},
                                           Case{{"save"}, 2}, Case{{"save", "bogus"}, 2}));
// --bullets belongs to the bullet stress scene only.
INSTANTIATE_TEST_SUITE_P(StressFlags, CommandLine,
                         ::testing::Values(Case{{"--scene", "BulletStress", "--bullets", "4000"}, std::nullopt},
                                           Case{{"--bullets", "100"}, 2}, Case{{"--scene", "MainScene", "--bullets", "100"}, 2},
                                           Case{{"--scene", "BulletStress", "--bullets", "0"}, 2}));

// --pattern belongs to the pattern lab and names one of its 43 patterns.
INSTANTIATE_TEST_SUITE_P(PatternFlags, CommandLine,
                         ::testing::Values(Case{{"--scene", "PatternLab", "--pattern", "0"}, std::nullopt},
                                           Case{{"--scene", "PatternLab", "--pattern", "42"}, std::nullopt},
                                           Case{{"--scene", "PatternLab", "--pattern", "43"}, 2},
                                           Case{{"--scene", "PatternLab", "--pattern", "-1"}, 2},
                                           Case{{"--scene", "PatternLab", "--pattern", "x"}, 2},
                                           Case{{"--pattern", "3"}, 2}));

TEST(CommandLinePattern, SaysWhichNumbersItTakes) {
    const char* argv[] = {"kazekiri", "--scene", "PatternLab", "--pattern", "43"};
    kz::LaunchOptions opt;
    std::ostringstream out, err;
    EXPECT_EQ(kz::ParseCommandLine(5, argv, opt, out, err), 2);
    EXPECT_NE(err.str().find("--pattern: expected a bullet pattern number from 0 to 42, got 43"), std::string::npos) << err.str();
    const char* ok[] = {"kazekiri", "--scene", "PatternLab", "--pattern", "17"};
    kz::LaunchOptions opt2;
    ASSERT_FALSE(kz::ParseCommandLine(5, ok, opt2, out, err));
    EXPECT_EQ(opt2.pattern, 17);
}

TEST(CommandLineValues, AreKept) {
    const char* argv[] = {"kazekiri", "--frames", "12", "--seed", "99", "--scene", "Jukebox", "--data-dir", "/tmp/kz",
                          "--log", "--trace", "--headless", "--fast"};
    kz::LaunchOptions opt;
    std::ostringstream out, err;
    ASSERT_FALSE(kz::ParseCommandLine(13, argv, opt, out, err));
    EXPECT_EQ(opt.frames, 12);
    EXPECT_EQ(opt.seed, 99u);
    EXPECT_EQ(opt.scene, "Jukebox");
    EXPECT_EQ(opt.dataDir, "/tmp/kz");
    EXPECT_TRUE(opt.log && opt.trace && opt.headless && opt.fast);
    const char* argv2[] = {"kazekiri", "--window", "1920x1080", "--fullscreen", "--screenshot", "/tmp/x.png"};
    kz::LaunchOptions opt2;
    ASSERT_FALSE(kz::ParseCommandLine(6, argv2, opt2, out, err));
    EXPECT_EQ(opt2.windowWidth, 1920);
    EXPECT_EQ(opt2.windowHeight, 1080);
    EXPECT_TRUE(opt2.fullscreen);
    EXPECT_EQ(opt2.screenshot, "/tmp/x.png");
}

}  // namespace
