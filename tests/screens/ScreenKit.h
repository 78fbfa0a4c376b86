#pragma once
// A whole game, headless, for the screens: started at a screen, clicked by the screen position of
// a named element, with its trace lines collected.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdCardScript.h"
#include "ads/AdManager.h"
#include "app/GameHost.h"
#include "data/PlayerDataManagerScript.h"
#include "engine/core/Node.h"
#include "engine/platform/Trace.h"
#include "engine/ui/RectTransform.h"
#include "screens/StageStartStoryScript.h"
#include "tests/data/SaveTestKit.h"

namespace kz::test {

class TraceLines {
public:
    TraceLines() {
        Lines().clear();
        eng::Trace::SetEnabled(true);
        eng::Trace::SetSink([](std::string_view line) { Lines().emplace_back(line); });
    }
    ~TraceLines() {
        eng::Trace::SetSink(nullptr);
        eng::Trace::SetEnabled(false);
    }
    TraceLines(const TraceLines&) = delete;
    TraceLines& operator=(const TraceLines&) = delete;
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    /// How many lines hold `text` (the frame number left out).
    static int Count(std::string_view text) {
        int n = 0;
        for (const auto& l : Lines())
            if (l.find(text) != std::string::npos) ++n;
        return n;
    }
    static void Clear() { Lines().clear(); }
};

class ScreenGame : public ::testing::Test {
public:
    DataFolder folder;
    LogCapture log;
    TraceLines trace;
    std::unique_ptr<GameHost> host;

    void Open(int width = 1136, int height = 640) {
        host = std::make_unique<GameHost>(
            HostSettings{.contentDir = KZ_SOURCE_CONTENT_DIR, .seed = 3, .width = width, .height = height, .dataDir = folder.Path().string()});
        std::string error;
        ASSERT_TRUE(host->Open(error)) << error;
    }
    eng::World& World() { return host->World(); }
    PlayerDataManagerScript& Data() { return *PlayerDataManagerScript::Instance(); }
    const std::string& Scene() { return World().Scenes().ActiveSceneName(); }
    /// Starts at `scene` and plays until it is shown and its opening fade is over.
    void Show(const std::string& scene) {
        host->Start(scene);
        UntilScene(scene);
        host->Frames(45);
    }
    /// Frames until `scene` is active; false when it never comes.
    bool UntilScene(const std::string& scene, int maxFrames = 1200) {
        for (int i = 0; i < maxFrames && !World().QuitRequested(); ++i) {
            if (Scene() == scene) return true;
            host->Frames(1);
        }
        return Scene() == scene;
    }
    /// A click (press, then release a frame later) at the middle of the element at `path` as the
    /// window shows it. False when there is no such element.
    bool Click(const std::string& path) { return ClickNode(World().Find(path)); }
    bool ClickNode(eng::Node* node) {
        if (!node || !node->ActiveInHierarchy()) return false;
        const auto* rect = node->GetComponent<eng::RectTransform>();
        if (!rect) return false;
        const eng::RectF r = rect->PixelRect();
        const eng::Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
        host->Input().InjectPress(at);
        host->Frames(1);
        host->Input().InjectRelease(at);
        host->Frames(2);
        return true;
    }
    /// With KZ_SCREENS_SHOTS set to a folder, draws a frame and writes it there as NAME.png to look at.
    void SaveShotIfAsked(const std::string& name) {
        const char* dir = std::getenv("KZ_SCREENS_SHOTS");
        if (!dir) return;
        host->Renderer().KeepFrames(true);
        host->Frames(2);  // the kept frame must not draw what the frame before destroyed
        std::string error;
        EXPECT_TRUE(host->Renderer().SaveScreenshot(std::string(dir) + "/" + name + ".png", &error)) << error;
    }
    /// Waits for the full-screen ad and closes it by its button once that wakes; false when no
    /// ad came or it could not be closed.
    bool UntilAdClosed(int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            AdManager* ads = AdManager::Instance();
            AdCardScript* card = ads ? ads->ShowingCard(AdKind::Interstitial) : nullptr;
            if (card && card->CanClose() && card->CloseButton) return ClickNode(&card->CloseButton->GetNode());
            host->Frames(1);
        }
        return false;
    }
    /// Reads the story on screen to its end as an impatient player does: skip, then a tap on
    /// whatever follows, until the dialog has gone.
    void EndStory(int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            StageStartStoryScript* story = host->World().FindObjectOfType<StageStartStoryScript>();
            if (!story) return;
            if (!story->EndFlg) {
                story->SkipButtonOn();
                story->OnTap();
            }
            host->Frames(1);
        }
        ADD_FAILURE() << "the story did not end";
    }
    /// The application goes to the background and comes back.
    void Leave() {
        host->Input().InjectFocusLost();
        host->Frames(1);
        host->Input().InjectFocusGained();
        host->Frames(1);
    }
    void Back() {
        host->Input().InjectBack();
        host->Frames(2);
    }
};

}  // namespace kz::test
