#pragma once
// The command line of the kazekiri program.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace kz {

struct LaunchOptions {
    bool headless = false;
    bool fast = false;
    int64_t frames = -1;  // run until quit
    std::optional<uint64_t> seed;
    std::string scene;    // empty: the boot scene
    std::string dataDir;  // empty: the platform's data directory
    std::string contentDir;
    bool log = false;
    bool trace = false;
    int windowWidth = 1136;
    int windowHeight = 640;
    bool fullscreen = false;
    bool offline = false;    // the network counts as unreachable
    std::string ads = "ok";  // the offline ad networks: ok, none, fail or skip
    std::string screenshot;  // PNG of the last frame, written at exit
    std::string saveVerb;    // `kazekiri save show|check`: look at the save file instead of playing
    bool autoplay = false;   // a bot plays
    int runs = 0;            // with autoplay: quit after this many runs (0: play on)
    std::string inputFile;   // a script of timed input events to play
    std::string recordFile;  // where to write the session's input events
    bool noCache = false;    // make every picture and sound afresh, keep nothing in the cache folder
    int bullets = 0;         // with --scene BulletStress: bullets in the pool (0: the scene's own)
    int area = 0;            // with autoplay: the fresh save starts at this area (1-based; 0: the first)
    std::optional<std::array<int, 6>> levels;  // with autoplay: the fresh save's six levels, ATK … LUCK
    int pattern = -1;        // with --scene PatternLab: the bullet pattern shown first (−1: the scene's own)
    int challenge = -1;      // with autoplay: every run is this challenge (0-15; −1: normal play)
    int challengeLevel = 0;  // ... at this level (0-2)
    bool steady = false;     // with autoplay: the bot errs only as a steady player does
};

/// The bullet stress scene and the most bullets --bullets takes.
inline constexpr const char* kStressScene = "BulletStress";
inline constexpr int kMaxStressBullets = 20000;
/// The pattern lab and the patterns --pattern takes (0 … 42).
inline constexpr const char* kPatternLabScene = "PatternLab";
inline constexpr int kMaxPattern = 42;

/// Exit codes of the program. 1 is for a game that cannot start or go on (a content error, a data
/// folder or config.json it cannot use, no window), and for a save that `save check` cannot read.
inline constexpr int kExitBadFlag = 2;       // a bad flag or value, or a bad --input script
inline constexpr int kExitBotStalled = 3;    // the autoplay bot made no progress

/// Parses the arguments. Returns an exit code when the program should stop at once: 0 after
/// --help, 2 after a bad flag or value (the usage has been printed to `err`).
std::optional<int> ParseCommandLine(int argc, const char* const* argv, LaunchOptions& out, std::ostream& cout,
                                    std::ostream& cerr);

}  // namespace kz
