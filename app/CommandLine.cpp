#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <ostream>

namespace kz {

std::optional<int> ParseCommandLine(int argc, const char* const* argv, LaunchOptions& out, std::ostream& cout,
                                    std::ostream& cerr) {
    CLI::App app{"Kazekiri: a girl and her talking sword run, jump and cut through 32 areas.", "kazekiri"};
    app.add_flag("--headless", out.headless, "Run without a window or sound card");
    app.add_flag("--fast", out.fast, "Simulate fixed 1/60 s frames as fast as possible, without sleeping");
    std::optional<int64_t> frames;
    app.add_option("--frames", frames, "Stop after N frames");
    app.add_option("--seed", out.seed, "Seed of every random draw: same seed and input, same run");
    app.add_option("--scene", out.scene, "Start this scene instead of the boot scene");
    app.add_option("--data-dir", out.dataDir, "Folder of the save file (default: the user's data folder)");
    app.add_option("--content-dir", out.contentDir, "Folder of the game's content (default: the built-in one)")
        ->check(CLI::ExistingDirectory);
    app.add_flag("--log", out.log, "Write the developer log to standard error");
    app.add_flag("--trace", out.trace, "Print one line per game event on standard output");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        cout << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        cerr << "kazekiri: " << e.what() << "\n\n" << app.help();
        return 2;
    }
    if (frames && *frames < 0) {
        cerr << "kazekiri: --frames: the number of frames cannot be negative\n\n" << app.help();
        return 2;
    }
    out.frames = frames && *frames > 0 ? *frames : -1;
    return std::nullopt;
}

}  // namespace kz
