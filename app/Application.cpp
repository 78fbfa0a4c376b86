/*
 * Starts the game from its command line and drives it to an exit code. Options are parsed first; a
 * save command then runs and returns without opening a game. Otherwise the content folder, input
 * script, seed, record file and data folder are settled in that order, so a fault in one ends the
 * launch before the later ones are touched. The host is then opened, fitted with input, recording
 * and the bot, and given its first scene, after which the frame loop runs until a limit, a quit
 * request or a signal. The one seed is shared by the host, the ads, the bot and the recording's
 * header.
 */
#include "app/Application.h"


#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "ads/AdManager.h"
#include "app/AutoplayBot.h"
#include "app/BulletStressScript.h"
#include "app/PatternLabScript.h"
#include "app/CommandLine.h"
#include "app/ContentLocation.h"
#include "app/GameHost.h"
#include "app/UserDataFolder.h"
#include "screens/TitleManagerScript.h"
#include "data/PlayerDataManagerScript.h"
#include "data/SaveCommand.h"
#include "data/SaveFile.h"
#include "engine/platform/DiskCache.h"
#include "engine/core/ContentError.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Log.h"
#include "engine/platform/Trace.h"

namespace kz {
namespace {

constexpr const char* kBootScene = "BootScene";
constexpr double kFrameSeconds = 1.0 / 60.0;

// The signal handlers do nothing but set this flag, as little else is allowed inside one; the
// frame loop polls it.
volatile std::sig_atomic_t gInterrupted = 0;

// Steps the world until opt.frames is reached; a negative count means no limit and 0 runs no
// frame. With fast set, each step is exactly 1/60 s and nothing sleeps, so the time fed to the
// world does not depend on the clock.
int RunFrames(eng::World& world, const LaunchOptions& opt) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    auto nextFrame = last;
    for (int64_t frame = 0; opt.frames < 0 || frame < opt.frames; ++frame) {
        // Checked between frames, so a signal lets the current frame finish and the caller still
        // closes the recording and takes the screenshot.
        if (gInterrupted || world.QuitRequested()) break;
        double dt = kFrameSeconds;
        if (!opt.fast) {
            const auto now = Clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
            // On the first frame hardly any time has passed since last was set, so the measured
            // step would be close to zero; the nominal one stands in.
            if (frame == 0) dt = kFrameSeconds;
        }
        world.Frame(dt);
        if (!opt.fast) {
            // Sleep to the next 1/60 s boundary; after a long stall, start counting afresh.
            nextFrame += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameSeconds));
            const auto now = Clock::now();
            // Say the boundary was at 100 ms and it is now 250 ms: without the reset, about nine
            // frames would run with no sleep to catch up. The stall itself still reaches the
            // world, as the next measured dt.
            if (nextFrame > now) std::this_thread::sleep_until(nextFrame);
            else nextFrame = now;
        }
    }
    return 0;
}

// The --input script, read and checked before anything starts. False once the fault is told.
bool LoadInputScript(const std::string& path, eng::InputScript& script) {
    std::error_code ec;
    // Opening a folder as a stream can succeed on some systems and fail only at the read, so it is
    // ruled out first with a clear message.
    if (std::filesystem::is_directory(path, ec)) {
        std::cerr << "kazekiri: --input " << path << ": cannot read it (a folder, not a file)\n";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "kazekiri: --input " << path << ": cannot read it (" << std::strerror(errno) << ")\n";
        return false;
    }
    std::ostringstream text;
    // An empty file sets the fail state on text, not on in, so it passes the check below and
    // reaches the parser as an empty string.
    text << in.rdbuf();
    if (in.bad()) {
        std::cerr << "kazekiri: --input " << path << ": cannot read it (" << std::strerror(errno) << ")\n";
        return false;
    }
    eng::InputScriptError why;
    if (!eng::ParseInputScript(text.str(), script, why)) {
        std::cerr << "kazekiri: --input " << path << ":" << why.line << ": " << why.message << "\n";
        return false;
    }
    return true;
}

// The player's data folder (moving an older build's save into it) as the data folder of the
// session; false once the fault is told.
bool UseUserDataFolder(LaunchOptions& opt) {
    std::string error;
    // An empty path is the sign of failure, with the reason in error; opt is changed only on
    // success.
    const std::filesystem::path folder = ResolveUserDataFolder(std::cerr, error);
    if (folder.empty()) {
        std::cerr << "kazekiri: " << error << "\n";
        return false;
    }
    opt.dataDir = folder.string();
    return true;
}

}  // namespace

// Returns 0 after a normal run, 1 for setup, content or screenshot faults, kExitBadFlag for an
// unusable input script, record file or existing save, and kExitBotStalled when the bot gave up.
// The command line parser may also supply a code of its own.
int RunApplication(int argc, const char* const* argv) {
    LaunchOptions opt;
    // A returned code, even 0, ends the program here; no code means opt is filled and the launch
    // goes on.
    if (auto code = ParseCommandLine(argc, argv, opt, std::cout, std::cerr)) return *code;
    eng::Log::SetEnabled(opt.log);
    eng::Trace::SetEnabled(opt.trace);
    std::signal(SIGINT, [](int) { gInterrupted = 1; });
    std::signal(SIGTERM, [](int) { gInterrupted = 1; });

    if (!opt.saveVerb.empty()) {
        if (opt.dataDir.empty() && !UseUserDataFolder(opt)) return 1;
        return RunSaveCommand(opt.saveVerb, opt.dataDir, std::cout, std::cerr);
    }
    const std::filesystem::path program = ProgramPath(argv[0]);
    const std::filesystem::path contentDir = FindContentDir(opt.contentDir, program);
    if (contentDir.empty()) {
        std::cerr << "kazekiri: content error: no content folder: neither "
                  << (program.parent_path().parent_path() / "share" / "kazekiri").string()
                  << " nor a build tree's content beside the program (give --content-dir)\n";
        return 1;
    }
    eng::InputScript script;
    if (!opt.inputFile.empty() && !LoadInputScript(opt.inputFile, script)) return kExitBadFlag;
    // Tests whether a seed was given, not its value, so 0 is a valid seed. A drawn one is written
    // to the recording's header, so that the run can be replayed.
    const uint64_t seed = opt.seed ? *opt.seed : std::random_device{}();
    std::ofstream record;
    if (!opt.recordFile.empty()) {
        // Truncates whatever was there. The input script is already in memory by now, so naming
        // the same file for both options does not lose the script before it is read.
        record.open(opt.recordFile, std::ios::binary | std::ios::trunc);
        if (!record) {
            std::cerr << "kazekiri: --record " << opt.recordFile << ": cannot write it (" << std::strerror(errno) << ")\n";
            return kExitBadFlag;
        }
        record << "# Kazekiri input, recorded with --seed " << seed << " in a " << opt.windowWidth << "x" << opt.windowHeight
               << " window (points of the 1136x640 screen)\n# play it back: kazekiri --seed " << seed
               << " --input FILE\n";
    }
    // Must come before the host is opened; the last argument makes these override values already
    // in the environment.
    if (opt.headless) {
        // No window and no sound card: SDL must not look for either.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    std::filesystem::path scratchData;
    if (opt.autoplay && opt.dataDir.empty()) {
        // The bot plays on a fresh save of its own: the player's progress is never touched, and
        // the same seed gives the same runs.
        std::error_code ec;
        // The process id keeps bots running side by side apart, and the removal below clears what
        // an earlier process with the same id may have left.
        scratchData = std::filesystem::temp_directory_path(ec) / ("kazekiri-autoplay-" + std::to_string(::getpid()));
        std::filesystem::remove_all(scratchData, ec);
        std::filesystem::create_directories(scratchData, ec);
        opt.dataDir = scratchData.string();
    }
    if (opt.area > 0 || opt.levels || opt.challenge >= 0) {
        // The bot's area, levels or challenge make a fresh save: an existing one is never changed.
        std::error_code ec;
        // Looked up after the scratch folder is chosen, so a bot without --data-dir is checked
        // against its own, just emptied folder.
        const std::filesystem::path saved = std::filesystem::path(opt.dataDir) / SaveFile::kFileName;
        if (std::filesystem::exists(saved, ec)) {
            std::cerr << "kazekiri: --area, --levels and --challenge set up a fresh save, but " << saved.string()
                      << " exists; give another --data-dir (or none: the bot then plays on a save of its own)\n";
            return kExitBadFlag;
        }
        PlayerDataManagerScript::SetFreshRecordSetup(
            [area = opt.area, levels = opt.levels, challenge = opt.challenge, lv = opt.challengeLevel](GameDataClass& g) {
                // Three stages to an area: area 3 gives 6 cleared stages, and a story count of 3 +
                // 6 / 3 = 5, capped at kStoryFinished. Area 1 leaves both the tutorial and the
                // story at their start.
                if (area > 0) g.StageClearNo = (area - 1) * 3;
                if (area > 1) {
                    // A player this far on is past the tutorial and has read the story so far.
                    g.TutorialSt = -1;
                    g.StoryClearNo = std::min(3 + g.StageClearNo / 3, TitleManagerScript::kStoryFinished);
                }
                if (levels)
                    for (size_t i = 0; i < levels->size(); ++i) (*g.LvData)[i] = (*levels)[i];
                g.ChLvData = g.LvData;
                // Comes last on purpose: it overrides the stage, story and tutorial values set for
                // an area above.
                if (challenge >= 0) {
                    // A save that has seen the whole story and opened the challenge: the title's
                    // mode select and challenge select then lead the bot to it at that level.
                    g.StageClearNo = 96;
                    g.StoryClearNo = TitleManagerScript::kStoryFinished;
                    g.TutorialSt = -1;
                    // Challenge 2 at level 5 puts 1 in entries 0 and 1 and 5 in entry 2; later
                    // entries stay as they were.
                    for (int i = 0; i < challenge; ++i) (*g.ChStageClearNo)[static_cast<size_t>(i)] = 1;
                    (*g.ChStageClearNo)[static_cast<size_t>(challenge)] = lv;
                }
            });
    }
    // Declared ahead of the host, so it is destroyed after it and the folder goes only once the
    // host has closed, on an exception too. The path is set only for the bot's own folder; with a
    // given --data-dir it is empty and nothing is deleted.
    struct ScratchCleanup {
        std::filesystem::path dir;
        ~ScratchCleanup() {
            std::error_code ec;
            if (!dir.empty()) std::filesystem::remove_all(dir, ec);
        }
    } cleanup{scratchData};
    // Only now, with everything else in order, is the player's own folder looked at (and an old
    // one moved): a bad flag or script never touches it.
    if (opt.dataDir.empty() && !UseUserDataFolder(opt)) return 1;
    // Any value other than these three, the default included, falls through to Ok.
    AdManager::SetStandIn(opt.ads == "none"   ? AdFill::None
                          : opt.ads == "fail" ? AdFill::Fail
                          : opt.ads == "skip" ? AdFill::Skip
                                              : AdFill::Ok,
                          seed);
    std::unique_ptr<AutoplayBot> bot;  // outlives the world that calls it
    try {
        GameHost host({.contentDir = contentDir.string(),
                       .seed = seed,
                       .headless = opt.headless,
                       .fast = opt.fast,
                       .width = opt.windowWidth,
                       .height = opt.windowHeight,
                       .fullscreen = opt.fullscreen,
                       .dataDir = opt.dataDir,
                       .offline = opt.offline,
                       .cacheDir = opt.noCache ? std::string() : eng::DiskCache::UserFolder("kazekiri").string()});
        std::string error;
        if (!host.Open(error)) {
            std::cerr << "kazekiri: " << error << "\n";
            return 1;
        }
        eng::World& world = host.World();
        // Headless frames are drawn only for the screenshot of the last one.
        if (!opt.screenshot.empty()) host.Renderer().KeepFrames(true);
        host.ScriptedInput().Play(script);
        // Attached before Start, so that input is recorded from the first frame on.
        if (record.is_open()) host.RecordInput(record);
        if (opt.autoplay) {
            AutoplaySettings settings{.runs = opt.runs, .seed = seed, .challenge = opt.challenge, .report = &std::cout};
            // Steady works from the settings just filled in, so runs, seed, challenge and report
            // must be set before it.
            if (opt.steady) settings = AutoplaySettings::Steady(settings);
            bot = std::make_unique<AutoplayBot>(host.Input(), host.Physics(), settings);
            world.AddSystem(*bot);
        }
        eng::Trace::Event("start", "seed", seed, "scene", opt.scene.empty() ? kBootScene : opt.scene);
        eng::Log::Dev("content: ", world.GetResources().Root().string(), ", data: ", host.Platform().DataFolder().string(),
                      ", cache: ", host.Settings().cacheDir.empty() ? "none" : host.Settings().cacheDir, ", seed ", seed);
        // Both are set before Start, so they are in place when the first scene comes up. Pattern 0
        // is a real choice, hence >= 0 here against > 0 for the bullets.
        if (opt.bullets > 0) BulletStressScript::SetCountFromCommandLine(opt.bullets);
        if (opt.pattern >= 0) PatternLabScript::SetPatternFromCommandLine(opt.pattern);
        host.Start(opt.scene.empty() ? kBootScene : opt.scene);
        int code = RunFrames(world, opt);
        if (record.is_open()) {
            // Finished before the flush, so that anything it still writes is covered by the check.
            // A failed write is reported but leaves the exit code alone.
            host.FinishRecording();
            if (!record.flush()) std::cerr << "kazekiri: --record " << opt.recordFile << ": could not write all of it\n";
        }
        // Replaces the loop's 0, yet goes on to the screenshot, which then shows the screen the
        // bot was stuck on.
        if (bot && bot->Stalled()) {
            std::cerr << "kazekiri: autoplay: " << bot->StallReason() << "\n";
            code = kExitBotStalled;
        }
        if (!opt.screenshot.empty()) {
            // A failure here returns 1 at once, taking precedence over a stall's code and skipping
            // the exit event.
            if (!host.Renderer().SaveScreenshot(opt.screenshot, &error)) {
                std::cerr << "kazekiri: screenshot: " << error << "\n";
                return 1;
            }
            eng::Trace::Event("screenshot", "path", opt.screenshot);
        }
        eng::Trace::Event("exit", "code", code);
        return code;
    } catch (const eng::ContentError& e) {
        std::cerr << "kazekiri: content error: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "kazekiri: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace kz
