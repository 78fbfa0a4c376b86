/*
 * Hands made-up argument lists to kz::ParseCommandLine and checks its three kinds of answer: no
 * value when the program goes on, 0 when it was only asked for a text such as the help, and 2 when
 * the arguments are refused. Two parameterised fixtures run tables of lists, one checking mainly
 * the exit code and the other also the wording on err, while the plain tests read what lands in
 * LaunchOptions. The parser writes to the streams it is given, so string streams catch its text
 * and no process is started.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/CommandLine.h"

namespace {

// One argument list and the answer it must get. No value and 0 are different answers: an empty
// list goes on, while --help ends the program with 0.
struct Case {
    // The program name is left out here, as the test puts it in front. The pointers are to string
    // literals, so they stay valid for the whole run.
    std::vector<const char*> args;
    std::optional<int> exit;  // empty: the program goes on
};

class CommandLine : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLine, ExitCodes) {
    // argv[0] is the program name by convention, so the words under test start at index 1 and the
    // count is one more than their number: 7 for the six words of the --headless row.
    std::vector<const char*> argv{"kazekiri"};
    argv.insert(argv.end(), GetParam().args.begin(), GetParam().args.end());
    kz::LaunchOptions opt;
    std::ostringstream out, err;
    // Both sides are std::optional<int>, and an empty one equals only another empty one. A parser
    // that answered 0 for "go on" would fail here.
    EXPECT_EQ(kz::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), opt, out, err), GetParam().exit);
    // A refusal must also tell the user how to call the program. For the other answers err is not
    // looked at.
    if (GetParam().exit == 2) {
        EXPECT_NE(err.str().find("Usage: kazekiri"), std::string::npos) << err.str();
    }
}

// Several rows sit at the edge of a format: 800x600 passes, while 800 lacks a height, 10x10 is too
// small and 800x600x has a character left over after a good size. The word save needs a verb the
// parser knows, so save alone and save bogus are refused instead of starting the game.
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

// Checks the limit and its wording together. Patterns count from 0, so 43 is the first number past
// the end, and the message must repeat the number that was typed.
TEST(CommandLinePattern, SaysWhichNumbersItTakes) {
    const char* argv[] = {"kazekiri", "--scene", "PatternLab", "--pattern", "43"};
    kz::LaunchOptions opt;
    std::ostringstream out, err;
    // The count is the length of argv. These arrays have no closing null pointer, so the count is
    // the parser's only bound and has to change with the list.
    EXPECT_EQ(kz::ParseCommandLine(5, argv, opt, out, err), 2);
    EXPECT_NE(err.str().find("--pattern: expected a bullet pattern number from 0 to 42, got 43"), std::string::npos) << err.str();
    const char* ok[] = {"kazekiri", "--scene", "PatternLab", "--pattern", "17"};
    // A fresh LaunchOptions, so that the 17 below cannot be something the refused call left
    // behind.
    kz::LaunchOptions opt2;
    // On an optional this asks whether a value is present, not whether it is zero: an exit code of
    // 0 would fail here just as 2 would.
    ASSERT_FALSE(kz::ParseCommandLine(5, ok, opt2, out, err));
    EXPECT_EQ(opt2.pattern, 17);
}

// Every flag's bad values: refused with exit 2, the flag named and what it takes said (and the
// usage printed); nothing wraps round or is quietly taken for something else. A switch takes
// the usual truth words after "=" (--log=1, --log=yes), nothing else.
struct BadValue {
    std::vector<const char*> args;
    // Looked for as a substring of err, so a row can give just the flag's name or a whole sentence
    // with the limits in it.
    const char* says;
};

// GoogleTest finds this through the type of its argument and prints a failing row as the words
// typed instead of raw bytes. It must stay in the namespace of BadValue to be found.
void PrintTo(const BadValue& v, std::ostream* os) {
    for (const char* a : v.args) *os << a << ' ';
}

class CommandLineBadValue : public ::testing::TestWithParam<BadValue> {};

TEST_P(CommandLineBadValue, IsRefusedAndSaysWhy) {
    std::vector<const char*> argv{"kazekiri"};
    argv.insert(argv.end(), GetParam().args.begin(), GetParam().args.end());
    kz::LaunchOptions opt;
    std::ostringstream out, err;
    EXPECT_EQ(kz::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), opt, out, err), 2);
    EXPECT_NE(err.str().find(GetParam().says), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("Usage: kazekiri"), std::string::npos);
    // The first line must end within 200 characters. If err had no line break, find would give
    // npos, the largest size_t, and the check would fail as well.
    EXPECT_LT(err.str().find('\n'), 200u) << "the first line is not short: " << err.str();
}

// Many values sit where a careless conversion would go wrong. 18446744073709551616 is 2^64 and
// would wrap to 0 in an unsigned 64-bit number, and -1 would become 2^64 - 1. Levels 0,0,0,5,0,0
// are six in number and still refused, so their range is checked as well as their count. Flags
// that lean on another one, such as --runs on --autoplay, also have a row with a good value but
// without the flag they need.
INSTANTIATE_TEST_SUITE_P(
    EveryFlag, CommandLineBadValue,
    ::testing::Values(
        BadValue{{"--headless=maybe"}, "--headless"}, BadValue{{"--fast=maybe"}, "--fast"},
        BadValue{{"--frames", "-1"}, "--frames: the number of frames cannot be negative"},
        BadValue{{"--frames", "1.5"}, "--frames"}, BadValue{{"--frames", "99999999999999999999"}, "--frames"},
        BadValue{{"--frames"}, "--frames"},
        BadValue{{"--seed", "-1"}, "--seed: expected a whole number from 0 to 18446744073709551615, got \"-1\""},
        BadValue{{"--seed", "18446744073709551616"}, "--seed: expected a whole number from 0 to 18446744073709551615"},
        BadValue{{"--seed", "1e3"}, "--seed: expected a whole number"}, BadValue{{"--seed", ""}, "--seed: expected"},
        BadValue{{"--seed", "+5"}, "--seed: expected"}, BadValue{{"--seed"}, "--seed"},
        BadValue{{"--scene"}, "--scene"}, BadValue{{"--data-dir"}, "--data-dir"},
        BadValue{{"--content-dir", "/no/such/dir"}, "--content-dir"},
        BadValue{{"--window", "800"}, "--window: expected WIDTHxHEIGHT"},
        BadValue{{"--window", "100x100"}, "--window: expected WIDTHxHEIGHT between 160x90"},
        BadValue{{"--window", "20000x600"}, "--window: expected WIDTHxHEIGHT"},
        BadValue{{"--window", "-800x600"}, "--window: expected WIDTHxHEIGHT"},
        BadValue{{"--fullscreen=maybe"}, "--fullscreen"},
        BadValue{{"--screenshot", "shot.jpg"}, "--screenshot: expected the path of a PNG file (ending .png), got \"shot.jpg\""},
        BadValue{{"--screenshot", "shot"}, "--screenshot: expected the path of a PNG file"},
        BadValue{{"--screenshot", "/tmp/.png"}, "--screenshot: expected the path of a PNG file"},
        BadValue{{"--screenshot", ""}, "--screenshot: expected the path of a PNG file"},
        BadValue{{"--offline=maybe"}, "--offline"}, BadValue{{"--log=maybe"}, "--log"}, BadValue{{"--no-cache=maybe"}, "--no-cache"},
        BadValue{{"--trace=maybe"}, "--trace"}, BadValue{{"--autoplay=maybe"}, "--autoplay"},
        BadValue{{"--ads", "maybe"}, "--ads"},
        BadValue{{"--autoplay", "--runs", "0"}, "--runs: expected a number of runs of 1 or more, got 0"},
        BadValue{{"--autoplay", "--runs", "-2"}, "--runs: expected a number of runs of 1 or more, got -2"},
        BadValue{{"--autoplay", "--runs", "x"}, "--runs"}, BadValue{{"--runs", "3"}, "--runs needs --autoplay"},
        BadValue{{"--steady"}, "--steady needs --autoplay"},
        BadValue{{"--input"}, "--input"}, BadValue{{"--record"}, "--record"},
        BadValue{{"--scene", "BulletStress", "--bullets", "20001"}, "--bullets"},
        BadValue{{"--scene", "BulletStress", "--bullets", "0"}, "--bullets"},
        BadValue{{"--bullets", "10"}, "--bullets needs --scene BulletStress"},
        BadValue{{"--autoplay", "--area", "0"}, "--area"}, BadValue{{"--autoplay", "--area", "33"}, "--area"},
        BadValue{{"--area", "3"}, "--area and --levels need --autoplay"},
        BadValue{{"--autoplay", "--levels", "1,2,3"}, "--levels: expected six levels"},
        BadValue{{"--autoplay", "--levels", "1,2,3,4,5,6,7"}, "--levels: expected six levels"},
        BadValue{{"--autoplay", "--levels", "0,0,0,5,0,0"}, "--levels: expected six levels"},
        BadValue{{"--autoplay", "--levels", "-1,0,0,0,0,0"}, "--levels: expected six levels"},
        BadValue{{"--scene", "PatternLab", "--pattern", "43"}, "--pattern: expected a bullet pattern number from 0 to 42"},
        BadValue{{"--pattern", "1"}, "--pattern needs --scene PatternLab"},
        BadValue{{"--autoplay", "--challenge", "16"}, "--challenge"}, BadValue{{"--challenge", "3"}, "--challenge needs --autoplay"},
        BadValue{{"--autoplay", "--challenge", "3", "--challenge-level", "3"}, "--challenge-level"},
        BadValue{{"--autoplay", "--challenge-level", "1"}, "--challenge-level needs --challenge"},
        BadValue{{"--autoplay", "--challenge", "3", "--area", "5"}, "--challenge plays its own area with fixed parameters"},
        BadValue{{"--version=maybe"}, "--version"},
        BadValue{{"save", "repair"}, "verb"}, BadValue{{"save", "show", "--data-dir"}, "--data-dir"}));

// 15 and 2 are the highest values accepted, since the table of bad values has challenge 16 and
// level 3 refused.
TEST(CommandLineExact, AChallengeTakesItsNumberAndLevel) {
    const char* argv[] = {"kazekiri", "--autoplay", "--challenge", "15", "--challenge-level", "2"};
    kz::LaunchOptions opt;
    std::ostringstream out, err;
    ASSERT_FALSE(kz::ParseCommandLine(6, argv, opt, out, err)) << err.str();
    EXPECT_EQ(opt.challenge, 15);
    EXPECT_EQ(opt.challengeLevel, 2);
    const char* plain[] = {"kazekiri", "--autoplay"};
    kz::LaunchOptions opt2;
    ASSERT_FALSE(kz::ParseCommandLine(2, plain, opt2, out, err)) << err.str();
    // Without the flag the field holds -1, which tells a plain autoplay from one that was given a
    // challenge number.
    EXPECT_EQ(opt2.challenge, -1);
}

TEST(CommandLineExact, ZeroFramesIsNoLimitAndTheSeedTakesItsWholeRange) {
    const char* argv[] = {"kazekiri", "--frames", "0", "--seed", "18446744073709551615"};
    kz::LaunchOptions opt;
    std::ostringstream out, err;
    ASSERT_FALSE(kz::ParseCommandLine(5, argv, opt, out, err)) << err.str();
    // A typed 0 is stored as -1, so code that reads frames must take a negative number as no
    // limit. A user cannot type that negative number directly: --frames -1 is refused.
    EXPECT_EQ(opt.frames, -1);
    // 2^64 - 1 needs all 64 bits of an unsigned number; passing it through a signed type or a
    // double would refuse or change it.
    EXPECT_EQ(opt.seed, 18446744073709551615u);
    // The file name in capitals is accepted, so the .png ending is compared without regard to
    // case.
    const char* zero[] = {"kazekiri", "--seed", "0", "--screenshot", "SHOT.PNG"};
    kz::LaunchOptions opt2;
    ASSERT_FALSE(kz::ParseCommandLine(5, zero, opt2, out, err)) << err.str();
    EXPECT_EQ(opt2.seed, 0u);
}

TEST(CommandLineExact, VersionAndSaveHelp) {
    const char* version[] = {"kazekiri", "--version"};
    kz::LaunchOptions opt;
    std::ostringstream out, err;
    EXPECT_EQ(kz::ParseCommandLine(2, version, opt, out, err), 0);
    // rfind with a start of 0 can match only at the very beginning, so a result of 0 means the
    // text starts with this prefix. What follows is left open, so a later number under 0. does not
    // break the test.
    EXPECT_EQ(out.str().rfind("kazekiri 0.", 0), 0u) << out.str();
    // The save help gets its own stream, because out already holds the version text.
    std::ostringstream help;
    const char* saveHelp[] = {"kazekiri", "save", "--help"};
    EXPECT_EQ(kz::ParseCommandLine(3, saveHelp, opt, help, err), 0);
    EXPECT_NE(help.str().find("--data-dir"), std::string::npos) << help.str();
    // Unlike its help, a save command gives no exit code here: the verb and the folder are stored
    // in LaunchOptions for the caller to act on.
    const char* after[] = {"kazekiri", "save", "check", "--data-dir", "/tmp/kz-save"};
    kz::LaunchOptions opt2;
    ASSERT_FALSE(kz::ParseCommandLine(5, after, opt2, out, err)) << err.str();
    EXPECT_EQ(opt2.dataDir, "/tmp/kz-save");
    EXPECT_EQ(opt2.saveVerb, "check");
}

TEST(CommandLineValues, AreKept) {
    // Flags with a value take up the word after them and switches do not, so --log and the words
    // behind it must still be read as flags of their own after the folder.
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
    EXPECT_EQ(opt2.ads, "ok");  // the ads fill unless told otherwise
    const char* argv3[] = {"kazekiri", "--ads", "skip"};
    kz::LaunchOptions opt3;
    ASSERT_FALSE(kz::ParseCommandLine(3, argv3, opt3, out, err));
    EXPECT_EQ(opt3.ads, "skip");
}

}  // namespace
