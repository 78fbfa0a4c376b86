/*
 * Plays the Jukebox screen as a user would, by touching its buttons, and checks what the
 * SoundManager does in answer. The fixture joins real input, interface, audio and render systems
 * to a World and steps it by hand at 60 frames a second. A tap goes in through the input system
 * and comes out as a playing source or a changed label. The screen is then loaded a second time to
 * show that the first manager and its music live on.
 */
#include <gtest/gtest.h>

#include "app/ComponentTable.h"

#include <memory>

#include "audio/AudioGameComponents.h"
#include "audio/JukeboxScript.h"
#include "audio/SoundManager.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiSystem.h"
#include "tests/audio/GameSounds.h"

namespace {

using kz::JukeboxScript;
using kz::SoundManager;

// Built on the first call and kept until the program ends, so a world can refer to it for as long
// as it needs.
const eng::ComponentRegistry& Registry() {
    static eng::ComponentRegistry reg = [] {
        eng::ComponentRegistry r;
        kz::RegisterComponents(r);  // the screen holds the application-wide managers too
        return r;
    }();
    return reg;
}

// The program's systems, headless, in the program's order (they outlive the world).
class Jukebox : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(renderer.Open()) << renderer.Error();
        audio.Open(true);
        world = std::make_unique<eng::World>(Registry(), eng::WorldSettings{.contentRoot = KZ_SOURCE_CONTENT_DIR, .seed = 1});
        world->AddSystem(input);
        world->AddSystem(ui);
        world->AddSystem(audio);
        world->AddSystem(renderer);
        // With the scene manager waiting for loads, the few frames in Load are enough, however
        // slow the disk is.
        world->Scenes().SetWaitForLoads(true);
    }
    // The world goes first, while the systems added to it still exist.
    void TearDown() override { world.reset(); }

    // Also called with the screen already open, which replaces the scene's objects. References to
    // them from before must not be used afterwards.
    void Load() {
        world->Scenes().LoadSceneAsync("Jukebox");
        Frames(3);
        ASSERT_EQ(world->ActiveScene().name, "Jukebox");
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(1.0 / 60);
    }
    // A touch on the button's centre, as a player's finger.
    void Tap(const eng::Button* b) {
        // A fatal failure leaves only this function, so the test itself carries on with its next
        // line.
        ASSERT_NE(b, nullptr);
        // The place is read at the moment of the tap, so the tests hold no coordinates: a button
        // at x 100 with width 60 is touched at 130.
        const eng::RectF r = b->GetNode().GetComponent<eng::RectTransform>()->PixelRect();
        const eng::Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
        input.InjectPress(at);
        // The press gets a frame of its own before the release, so one tap takes two frames.
        Frames(1);
        input.InjectRelease(at);
        Frames(1);
    }
    // Looks the script up anew on each call, so it finds the present one after a reload. It must
    // not be called before Load, as the pointer is dereferenced unchecked.
    JukeboxScript& Script() { return *world->FindObjectOfType<JukeboxScript>(); }

    eng::Renderer renderer{{.headless = true, .vsync = false}};
    eng::AudioSystem audio;
    eng::InputSystem input{{.systemEvents = false}};
    eng::UiSystem ui;
    // Declared last and so destroyed first, which keeps the order right even if TearDown is
    // changed.
    std::unique_ptr<eng::World> world;
};

TEST_F(Jukebox, PlaysEverySoundByNumberAndKeepsOneManagerAcrossScreens) {
    Load();
    SoundManager* sm = SoundManager::Instance();
    ASSERT_NE(sm, nullptr);
    // The clip lists follow the two enumerations.
    ASSERT_EQ(sm->SE_System.size(), test::kEffectClips.size());
    ASSERT_EQ(sm->BGM.size(), test::kMusicClips.size());
    for (size_t i = 0; i < test::kEffectClips.size(); ++i) EXPECT_EQ(sm->SE_System[i].path, test::kEffectClips[i]);
    for (size_t i = 0; i < test::kMusicClips.size(); ++i) EXPECT_EQ(sm->BGM[i].path, test::kMusicClips[i]);

    // One button per sound; a tap plays it.
    JukeboxScript& box = Script();
    for (int i = 0; i < 12; ++i) EXPECT_NE(box.EffectButton(i), nullptr) << i;
    // One past the last effect gives null rather than a wrong button.
    EXPECT_EQ(box.EffectButton(12), nullptr);
    Tap(box.EffectButton(3));
    // The first effect goes to source 0. Position 3 in the effect list is the coin sound, which
    // shows that the button's number and the clip's agree.
    EXPECT_TRUE(sm->SEsources[0]->IsPlaying());
    EXPECT_EQ(sm->SEsources[0]->clip.path, "audio/game/se_coin");
    Tap(box.MusicButton(1));
    EXPECT_TRUE(sm->BGMLoopsource->IsPlaying());
    EXPECT_EQ(sm->BGMLoopsource->clip.path, "audio/game/bgm_battle");
    EXPECT_EQ(sm->GetPlayBGM(), kz::EN_BGM_KIND::BGM_BATTLE);

    // The warning loops until its button is pressed again, then fades out.
    Tap(box.EffectButton(8));
    EXPECT_TRUE(sm->SELoopsource->IsPlaying());
    EXPECT_EQ(sm->SELoopsource->clip.path, "audio/game/se_warrning");
    // 150 frames at 60 a second are 2.5 s.
    Frames(150);  // well past its length
    EXPECT_TRUE(sm->SELoopsource->IsPlaying());
    Tap(box.EffectButton(8));
    // Gives the fade time to end: with the two frames of the tap, seven frames or about 0.12 s.
    Frames(5);
    EXPECT_FALSE(sm->SELoopsource->IsPlaying());

    Tap(world->Find("/Canvas/Mute")->GetComponent<eng::Button>());
    EXPECT_TRUE(sm->volume.Mute);
    EXPECT_EQ(world->Find("/Canvas/Mute/Text")->GetComponent<eng::Label>()->text, "ミュート：オン");
    Tap(world->Find("/Canvas/Mute")->GetComponent<eng::Button>());
    EXPECT_FALSE(sm->volume.Mute);

    // The same screen again: its own manager goes, the first plays on without a break.
    const eng::VoiceId music = sm->BGMLoopsource->Voice();
    Load();
    EXPECT_EQ(SoundManager::Instance(), sm);
    std::vector<SoundManager*> managers;
    world->FindObjectsOfType(managers);
    // A second manager came with the reloaded screen and must be gone by now, or two of them would
    // answer the buttons.
    EXPECT_EQ(managers.size(), 1u);
    EXPECT_EQ(sm->BGMLoopsource->Voice().index, music.index);
    EXPECT_EQ(sm->BGMLoopsource->Voice().generation, music.generation);
    EXPECT_TRUE(sm->BGMLoopsource->IsPlaying());
    // Script() is asked again because box refers to the script of the screen before the reload.
    // The tap also shows that the new buttons drive the old manager.
    Tap(Script().MusicButton(2));
    EXPECT_EQ(sm->BGMLoopsource->clip.path, "audio/game/bgm_boss");
    Tap(world->Find("/Canvas/StopMusic")->GetComponent<eng::Button>());
    EXPECT_FALSE(sm->BGMLoopsource->IsPlaying());
}

}  // namespace
