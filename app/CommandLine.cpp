/*
 * Turns the program's arguments into LaunchOptions, or into an exit code when there is nothing to
 * launch. CLI11 does the first pass: it fills most fields directly and applies the checks attached
 * to single options. The second pass, after parsing, reads the values that were taken as text
 * (seed, frames, levels, window) and tests which flags may go together. A failed test prints the
 * reason and the usage to the error stream and returns 2, so the first problem found is the one
 * reported.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>

#include "app/Version.h"
#include "data/LevelCaps.h"

namespace kz {

namespace {

// Six comma-separated whole numbers, each within its level's cap.
bool ParseLevels(const std::string& text, std::array<int, 6>& out) {
    // Start of the current number in the text. `out` may be partly written when the function
    // fails, so the caller passes a scratch array.
    size_t at = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const size_t end = text.find(',', at);
        const std::string part = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // At most four digits, so stoi sees 9999 at the most and cannot overflow; the cap is
        // tested after it.
        if (part.empty() || part.size() > 4 || part.find_first_not_of("0123456789") != std::string::npos) return false;
        out[i] = std::stoi(part);
        if (out[i] > kMaxLvNum[i]) return false;
        // The comma must be missing after the sixth number and nowhere else: "1,2,3" fails at its
        // third number, and a seventh number fails at the sixth.
        if ((end == std::string::npos) != (i + 1 == out.size())) return false;
        // After the last number `end` is npos and this wraps to 0, but the loop ends before `at`
        // is read again.
        at = end + 1;
    }
    return true;
}

// Digits only: "-1" must not wrap round to 2^64 - 1, nor "1e3" mean anything.
template <class Number>
bool ParseWhole(const std::string& text, Number& out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // A number too big for the type comes back as an error in `ec`: 9223372036854775808 is refused
    // for an int64_t but fits a uint64_t.
    return ec == std::errc() && end == text.data() + text.size();
}

// Takes the ending in either case but wants a file name before it: "a.PNG" passes, while ".png"
// and "shots/.png" do not.
bool EndsWithPng(const std::string& path) {
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    // tolower is undefined for negative values, which bytes of a non-ASCII path can be where char
    // is signed; hence the cast.
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".png" && path.size() > 4 && path[path.size() - 5] != '/';
}

}  // namespace

// Options are bound straight to `out`, so it may be half filled when an exit code comes back. Only
// nullopt means that the tests have passed and `out` can be used.
std::optional<int> ParseCommandLine(int argc, const char* const* argv, LaunchOptions& out, std::ostream& cout,
                                    std::ostream& cerr) {
    CLI::App app{"Kazekiri: a girl and her talking sword run, jump and cut through 32 areas.", "kazekiri"};
    app.add_flag("--headless", out.headless, "Run without a window or sound card");
    app.add_flag("--fast", out.fast, "Simulate fixed 1/60 s frames as fast as possible, without sleeping");
    bool version = false;
    app.add_flag("--version", version, "Print the version and stop");
    // Taken as text, like the seed, so that ParseWhole decides what counts as a number and the
    // messages below can quote what was typed.
    std::string frames;
    app.add_option("--frames", frames, "Stop after N frames (0: no limit, as without the flag)");
    std::string seed;
    app.add_option("--seed", seed, "Seed of every random draw, 0 to 18446744073709551615: same seed and input, same run");
    app.add_option("--scene", out.scene, "Start this scene instead of the boot scene");
    app.add_option("--data-dir", out.dataDir, "Folder of the save file (default: the user's data folder)");
    app.add_option("--content-dir", out.contentDir,
                   "Folder of the game's content (default: ../share/kazekiri from the program's folder, else the "
                   "build tree's)")
        ->check(CLI::ExistingDirectory);
    std::string window;
    app.add_option("--window", window, "Window size in points, WxH (default 1136x640)");
    app.add_flag("--fullscreen", out.fullscreen, "Start in full screen (F11 toggles)");
    app.add_option("--screenshot", out.screenshot, "Write a PNG of the last frame to PATH (ending .png) at exit (also headless)");
    app.add_flag("--offline", out.offline, "Act as if the network were unreachable");
    app.add_option("--ads", out.ads,
                   "What the offline ad networks do: ok (every ad loads), none (nothing loads), fail (loads or shows "
                   "fail), skip (rewarded videos end skipped); default ok")
        ->check(CLI::IsMember({"ok", "none", "fail", "skip"}));
    app.add_flag("--log", out.log, "Write the developer log to standard error");
    app.add_flag("--no-cache", out.noCache,
                 "Rasterise the art and synthesise the sounds afresh, without reading or writing the cache folder "
                 "($XDG_CACHE_HOME/kazekiri, else ~/.cache/kazekiri)");
    app.add_flag("--trace", out.trace, "Print one line per game event on standard output");
    app.add_flag("--autoplay", out.autoplay,
                 "A bot plays (jumps gaps and steps, misses now and then); prints one line per run. Without "
                 "--data-dir it plays on a fresh save in a temporary folder, never on yours");
    // The pointer is kept to ask later whether the flag was given, which the value alone cannot
    // tell: 0 is also the default.
    CLI::Option* runs = app.add_option("--runs", out.runs, "With --autoplay: quit after N runs (1 or more)");
    app.add_option("--input", out.inputFile,
                   "Play the input events of FILE at their frames, one a line: `<frame> down|up|move X Y`, "
                   "`key|keydown|keyup escape|space|up|f11`, `focus-lost`, `focus-gained`, `quit` (points of the "
                   "1136x640 screen)");
    app.add_option("--record", out.recordFile, "Write the session's input events to FILE in the format of --input");
    // The range starts at 1, which leaves 0 to mean "not given"; the test against the scene below
    // relies on that. --area works the same way.
    app.add_option("--bullets", out.bullets, "With --scene BulletStress: N bullets in its pool (default 1000)")
        ->check(CLI::Range(1, kMaxStressBullets));
    app.add_option("--area", out.area, "With --autoplay: the bot's fresh save starts at area N (1-32)")->check(CLI::Range(1, 32));
    std::string levels;
    app.add_option("--levels", levels,
                   "With --autoplay: the fresh save's levels ATK,FIRST,RENZOKU,HP,JUMP,LUCK (six numbers within their caps)");
    CLI::Option* challenge = app.add_option("--challenge", out.challenge,
                                            "With --autoplay: every run is challenge K (0-15: areas 17-32, fixed parameters)")
                                 ->check(CLI::Range(0, 15));
    CLI::Option* challengeLevel =
        app.add_option("--challenge-level", out.challengeLevel, "With --challenge: its level L (0-2, default 0)")
            ->check(CLI::Range(0, 2));
    app.add_flag("--steady", out.steady,
                 "With --autoplay: the bot errs only as often as a steady player (rare late jumps and slow mikiri; "
                 "the sweep plays so)");
    // Stays empty without the flag, because 0 is a pattern of its own.
    std::optional<int> pattern;
    app.add_option("--pattern", pattern, "With --scene PatternLab: show bullet pattern N (0 to 42) first");
    // The verb is required, so a bare `kazekiri save` is an error, and a saveVerb that is not
    // empty tells the caller that the subcommand was used.
    CLI::App* save = app.add_subcommand("save", "Look at the save file: `save show` prints it as JSON, `save check` tells whether it reads");
    save->add_option("verb", out.saveVerb, "show or check")->required()->check(CLI::IsMember({"show", "check"}));
    // Listed in `save --help` too; the other flags may still come after the verb.
    save->add_option("--data-dir", out.dataDir, "Folder of the save file (default: the user's data folder)");
    save->fallthrough();
    // CallForHelp derives from ParseError, so it has to be caught first; the other way round
    // --help would print an error and return 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        cout << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        cerr << "kazekiri: " << e.what() << "\n\n" << app.help();
        return 2;
    }
    // Comes after parsing but before the tests below: an unknown flag next to --version still
    // returns 2, while `--version --runs 0` prints the version.
    if (version) {
        cout << VersionText() << "\n";
        return 0;
    }
    if (app.count("--seed")) {
        uint64_t value = 0;
        if (!ParseWhole(seed, value)) {
            cerr << "kazekiri: --seed: expected a whole number from 0 to " << std::numeric_limits<uint64_t>::max()
                 << ", got \"" << seed << "\"\n\n" << app.help();
            return 2;
        }
        // Set only when the flag was given, so a seed of 0 differs from no seed.
        out.seed = value;
    }
    if (runs->count() && out.runs < 1) {
        cerr << "kazekiri: --runs: expected a number of runs of 1 or more, got " << out.runs << "\n\n" << app.help();
        return 2;
    }
    if (app.count("--screenshot")) {
        if (!EndsWithPng(out.screenshot)) {
            cerr << "kazekiri: --screenshot: expected the path of a PNG file (ending .png), got \"" << out.screenshot
                 << "\"\n\n" << app.help();
            return 2;
        }
    }
    if (app.count("--frames")) {
        int64_t value = 0;
        // Tried first to give negative numbers a message of their own: "-5" ends here, "-x" goes
        // on to the general one.
        if (frames.size() > 1 && frames[0] == '-' && ParseWhole(frames.substr(1), value)) {
            cerr << "kazekiri: --frames: the number of frames cannot be negative\n\n" << app.help();
            return 2;
        }
        if (!ParseWhole(frames, value)) {
            cerr << "kazekiri: --frames: expected a whole number of frames from 0 (no limit) to "
                 << std::numeric_limits<int64_t>::max() << ", got \"" << frames << "\"\n\n" << app.help();
            return 2;
        }
        // 0 becomes -1, the value of LaunchOptions for running until quit; 120 stays 120.
        out.frames = value > 0 ? value : -1;
    }
    // A --runs below 1 has been refused above, so a positive value here means that the flag was
    // given.
    if (out.runs > 0 && !out.autoplay) {
        cerr << "kazekiri: --runs needs --autoplay\n\n" << app.help();
        return 2;
    }
    if (out.bullets > 0 && out.scene != kStressScene) {
        cerr << "kazekiri: --bullets needs --scene " << kStressScene << "\n\n" << app.help();
        return 2;
    }
    if ((out.area > 0 || !levels.empty()) && !out.autoplay) {
        cerr << "kazekiri: --area and --levels need --autoplay\n\n" << app.help();
        return 2;
    }
    if (out.steady && !out.autoplay) {
        cerr << "kazekiri: --steady needs --autoplay\n\n" << app.help();
        return 2;
    }
    // Asks for the flag and not for the value, since challenge 0 is valid; the level below has 0
    // as its default too.
    if (challenge->count() && !out.autoplay) {
        cerr << "kazekiri: --challenge needs --autoplay\n\n" << app.help();
        return 2;
    }
    if (challengeLevel->count() && !challenge->count()) {
        cerr << "kazekiri: --challenge-level needs --challenge\n\n" << app.help();
        return 2;
    }
    if (challenge->count() && (out.area > 0 || !levels.empty())) {
        cerr << "kazekiri: --challenge plays its own area with fixed parameters: drop --area and --levels\n\n" << app.help();
        return 2;
    }
    // Parsed into a local array, so out.levels is set only when all six numbers are good.
    if (!levels.empty()) {
        std::array<int, 6> lv{};
        if (!ParseLevels(levels, lv)) {
            cerr << "kazekiri: --levels: expected six levels ATK,FIRST,RENZOKU,HP,JUMP,LUCK, each from 0 to "
                 << kMaxLvNum[0] << "," << kMaxLvNum[1] << "," << kMaxLvNum[2] << "," << kMaxLvNum[3] << ","
                 << kMaxLvNum[4] << "," << kMaxLvNum[5] << ", got \"" << levels << "\"\n\n" << app.help();
            return 2;
        }
        out.levels = lv;
    }
    if (pattern) {
        // The range is tested before the scene, so `--pattern 43` without a scene is told about
        // the range.
        if (*pattern < 0 || *pattern > kMaxPattern) {
            cerr << "kazekiri: --pattern: expected a bullet pattern number from 0 to " << kMaxPattern << ", got " << *pattern
                 << "\n\n" << app.help();
            return 2;
        }
        if (out.scene != kPatternLabScene) {
            cerr << "kazekiri: --pattern needs --scene " << kPatternLabScene << "\n\n" << app.help();
            return 2;
        }
        out.pattern = *pattern;
    }
    if (!window.empty()) {
        int w = 0, h = 0;
        char x = 0, rest = 0;
        // The fourth conversion is there to catch trailing text: "1136x640" gives 3, "1136x640p"
        // gives 4 and is refused, "1136" gives 1.
        const int n = std::sscanf(window.c_str(), "%d%c%d%c", &w, &x, &h, &rest);
        if (n != 3 || (x != 'x' && x != 'X') || w < 160 || h < 90 || w > 16384 || h > 16384) {
            cerr << "kazekiri: --window: expected WIDTHxHEIGHT between 160x90 and 16384x16384, got \"" << window
                 << "\"\n\n" << app.help();
            return 2;
        }
        // Both sides are set together, after both have passed; otherwise the default size stays.
        out.windowWidth = w;
        out.windowHeight = h;
    }
    return std::nullopt;
}

}  // namespace kz
