#pragma once
// Everything a running game is made of: the component table, the engine's systems and the world,
// built in the right order (systems outlive the world, input comes first in a frame, rendering
// last). The program and the whole-game tests both start the game through it.
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/PlatformServices.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"

namespace kz {

struct HostSettings {
    std::string contentDir;
    uint64_t seed = 0;
    bool headless = true;
    bool fast = true;  // simulated frames: scene loads finish on the next frame
    int width = 1136;
    int height = 640;
    bool fullscreen = false;
    std::string dataDir;  // empty: the user's data folder
    bool offline = false;
    std::string cacheDir;  // rasterised art and synthesised sounds kept between runs; empty: none kept
};

class GameHost {
public:
    explicit GameHost(HostSettings settings);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    /// Finds the data folder and checks its save configuration, opens the window (or the headless
    /// backends), checks the fonts and makes the world. False with the reason in `error` when the
    /// game cannot start.
    bool Open(std::string& error);

    eng::World& World() { return *world_; }
    eng::Renderer& Renderer() { return renderer_; }
    eng::InputSystem& Input() { return input_; }
    eng::AudioSystem& Audio() { return audio_; }
    eng::PhysicsWorld& Physics() { return physics_; }
    eng::UiSystem& Ui() { return ui_; }
    eng::PlatformServices& Platform() { return platform_; }
    const HostSettings& Settings() const { return settings_; }

    /// Begins loading the scene (shown from the next frame on).
    void Start(const std::string& scene);
    void Frames(int count, double seconds = 1.0 / 60.0);

    /// Plays a script of timed input events (the --input format, engine/input/InputScript.h) on
    /// top of all other input: an event of frame N reaches the game at the start of frame N, the
    /// world's Nth frame (the number the trace prints), or `frameOffset` frames later; frames
    /// already past come at the next frame. False, with "line N: what is wrong" in `error` and
    /// nothing played, when the script is malformed.
    bool PlayInput(std::string_view script, std::string& error, uint64_t frameOffset = 0);
    eng::InputScriptPlayer& ScriptedInput() { return scriptPlayer_; }
    /// Writes every input event the game reads to `out`, in the same format, from now on.
    void RecordInput(std::ostream& out);
    /// Ends the recording after the last frame played (eng::InputRecorder::Finish).
    void FinishRecording();

private:
    HostSettings settings_;
    eng::ComponentRegistry registry_;
    eng::Renderer renderer_;
    eng::AudioSystem audio_;
    eng::InputSystem input_;
    eng::InputScriptPlayer scriptPlayer_;
    std::unique_ptr<eng::InputRecorder> recorder_;
    eng::UiSystem ui_;
    eng::PhysicsWorld physics_;
    eng::PlatformServices platform_;
    std::unique_ptr<eng::World> world_;
};

}  // namespace kz
