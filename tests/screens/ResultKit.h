#pragma once
// The result screen after a run, headless: the run's values and the save set up first, then the
// screen shown and clicked as the window shows it.
#include <functional>
#include <string>

#include "ads/AdManager.h"
#include "audio/SoundManager.h"
#include "engine/audio/AudioSource.h"
#include "screens/PopupScript.h"
#include "screens/PowerUpScript.h"
#include "screens/ResultManagerScript.h"
#include "tests/screens/ScreenKit.h"

namespace kz::test {

class ResultGame : public ScreenGame {
public:
    ~ResultGame() override { AdManager::SetStandIn(AdFill::Ok, 0); }
    /// Opens the game on the title (so the lasting managers exist), lets `setUp` play the run
    /// that just ended, then shows the result screen for `frames` frames.
    void Enter(const std::function<void(PlayerDataManagerScript&)>& setUp, int frames = 45, int width = 1136, int height = 640) {
        Open(width, height);
        Show("TitleScene");
        PlayerDataManagerScript& p = Data();
        p.GameData.TutorialSt = -1;
        p.GameData.ReviewCt = 20;
        p.GameData.PlayCt = 2;
        if (setUp) setUp(p);
        TraceLines::Clear();
        World().Scenes().LoadScene("ResultScene");
        host->Frames(frames);
    }
    ResultManagerScript* Result() { return World().FindObjectOfType<ResultManagerScript>(); }
    PowerUpScript* Panel() { return World().FindObjectOfType<PowerUpScript>(true); }
    /// The popup open now, if any (its template's name).
    std::string OpenPopup() {
        std::vector<PopupScript*> popups;
        World().FindObjectsOfType(popups);
        for (PopupScript* p : popups)
            if (!p->GetNode().IsDestroyRequested()) return p->GetNode().Name();
        return "";
    }
    bool Visible(const std::string& path) {
        const eng::Node* n = World().Find(path);
        return n && n->ActiveInHierarchy();
    }
    /// An effect channel is playing `clip` (audio/game/...).
    static bool EffectPlaying(std::string_view clip) {
        SoundManager* sound = SoundManager::Instance();
        if (!sound) return false;
        for (const auto& s : sound->SEsources)
            if (s && s->IsPlaying() && s->clip.path == clip) return true;
        return false;
    }
    static bool Muted() { return SoundManager::Instance() && SoundManager::Instance()->volume.Mute; }
    /// Frames until `done` holds; false when it never does.
    bool FramesUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            host->Frames(1);
        }
        return done();
    }
};

}  // namespace kz::test
