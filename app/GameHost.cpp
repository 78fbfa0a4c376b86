#include "app/GameHost.h"

#include "app/ComponentTable.h"
#include "data/SaveSettings.h"
#include "engine/ui/FontLibrary.h"

namespace kz {

GameHost::GameHost(HostSettings settings)
    : settings_(std::move(settings)),
      renderer_({.width = settings_.width,
                 .height = settings_.height,
                 .headless = settings_.headless,
                 .fullscreen = settings_.fullscreen,
                 .vsync = !settings_.fast,
                 .title = "Kazekiri",
                 .iconFile = settings_.contentDir + "/App/icon.svg"}),
      input_({.systemEvents = !settings_.headless}),
      scriptPlayer_(input_, {.outputSize = [this] { return renderer_.OutputSize(); }}),
      platform_({.dataFolder = settings_.dataDir,
                 .application = "kazekiri",
                 .recordUrls = settings_.headless || settings_.offline,
                 .offline = settings_.offline}) {
    RegisterComponents(registry_);
}

GameHost::~GameHost() {
    // The world goes first: its nodes leave the systems as they are destroyed.
    world_.reset();
    input_.RemoveListener(renderer_);
}

bool GameHost::Open(std::string& error) {
    if (!platform_.Open(error)) return false;
    // A config.json the save cannot use stops the game here: playing on would save under a key
    // nobody chose, or not at all, and the player would lose the whole session.
    if (!LoadSaveSettings(platform_.DataFolder(), &error)) {
        error += " (" + std::string(kBadConfigurationAdvice) + ")";
        return false;
    }
    if (!renderer_.Open()) {
        error = renderer_.Error() + " (use --headless to run without a window)";
        return false;
    }
    audio_.Open(settings_.headless);  // without a sound card the game plays on silently
    if (!eng::FontLibrary::Shared().Check(error)) return false;
    input_.AddListener(renderer_);
    world_ = std::make_unique<eng::World>(
        registry_, eng::WorldSettings{.contentRoot = settings_.contentDir, .seed = settings_.seed, .cacheFolder = settings_.cacheDir});
    physics_.LoadSettings(world_->GetResources());
    // Input first (scripted events just ahead of it), then the UI's hit testing; rendering last.
    world_->AddSystem(platform_);
    world_->AddSystem(scriptPlayer_);
    world_->AddSystem(input_);
    world_->AddSystem(ui_);
    world_->AddSystem(audio_);
    world_->AddSystem(physics_);
    world_->AddSystem(renderer_);
    world_->Scenes().SetWaitForLoads(settings_.fast);
    return true;
}

void GameHost::Start(const std::string& scene) { world_->Scenes().LoadSceneAsync(scene); }

void GameHost::Frames(int count, double seconds) {
    for (int i = 0; i < count && !world_->QuitRequested(); ++i) world_->Frame(seconds);
}

bool GameHost::PlayInput(std::string_view script, std::string& error, uint64_t frameOffset) {
    eng::InputScript parsed;
    eng::InputScriptError why;
    if (!eng::ParseInputScript(script, parsed, why)) {
        error = "line " + std::to_string(why.line) + ": " + why.message;
        return false;
    }
    scriptPlayer_.Play(parsed, frameOffset);
    return true;
}

void GameHost::RecordInput(std::ostream& out) {
    recorder_.reset();  // one recording at a time
    recorder_ = std::make_unique<eng::InputRecorder>(
        input_, out, eng::InputRecorderSettings{.outputSize = [this] { return renderer_.OutputSize(); }});
}

void GameHost::FinishRecording() {
    if (recorder_ && world_) recorder_->Finish(world_->GetTime().FrameCount());
}

}  // namespace kz
