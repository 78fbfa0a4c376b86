#pragma once
// The listening room (kazekiri --scene Jukebox): one button per effect and per piece of music,
// each playing its sound by number through the sound manager's shared instance, and buttons to
// stop the music, fade out the looping effect and mute everything.
//
// The buttons are copies of `buttonPrototype` (an inactive button with a "Text" label child),
// laid out in grids inside `effectList` and `musicList` from their top-left corners. The warning
// effect is a loop: its button starts it on the looping channel, or fades it out when it sounds.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

namespace eng {
class Node;
}

namespace kz {

class SoundManager;

class JukeboxScript : public eng::Component {
public:
    eng::Handle<eng::Node> buttonPrototype;
    eng::Handle<eng::Node> effectList;
    eng::Handle<eng::Node> musicList;
    eng::Handle<eng::Button> stopMusicButton;
    eng::Handle<eng::Button> stopLoopButton;
    eng::Handle<eng::Button> muteButton;
    eng::Handle<eng::Label> muteLabel;
    eng::Handle<eng::Label> status;
    int effectColumns = 3;
    int musicColumns = 1;
    eng::Vec2 cellSize{240, 80};
    eng::Vec2 spacing{12, 12};
    eng::Color musicColor{0.78f, 0.9f, 1, 1};

    template <class V>
    void Fields(V& v) {
        v("buttonPrototype", buttonPrototype);
        v("effectList", effectList);
        v("musicList", musicList);
        v("stopMusicButton", stopMusicButton);
        v("stopLoopButton", stopLoopButton);
        v("muteButton", muteButton);
        v("muteLabel", muteLabel);
        v("status", status);
        v("effectColumns", effectColumns);
        v("musicColumns", musicColumns);
        v("cellSize", cellSize);
        v("spacing", spacing);
        v("musicColor", musicColor);
    }

    void Start() override;

    // What the buttons do; also for keyboard-less tests.
    void PlayEffect(int index);
    void PlayMusic(int index);
    void StopMusic();
    void StopLoop();
    void ToggleMute();

    /// The button made for effect or music `index` (null when there is none).
    eng::Button* EffectButton(int index) const;
    eng::Button* MusicButton(int index) const;

private:
    eng::Button* MakeButton(eng::Node& list, int index, int columns, const std::string& text, bool music);
    void Show(const std::string& line);
    void ShowMute();
};

}  // namespace kz
