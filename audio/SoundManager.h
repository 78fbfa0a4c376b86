#pragma once
// The game's music and sound effects, asked for by number (EN_BGM_KIND, EN_SE_SYSTEM) through one
// shared instance that lives for the whole application. The clips come from the screen layout,
// in the order of the two enumerations:
//
//   { "type": "SoundManager", "BGM": ["audio/game/bgm_main", ...], "SE_System": ["audio/game/se_piko_ok", ...] }
//
// The first manager to wake becomes the shared instance and survives screen changes; a later
// copy destroys its node at once. At waking it puts its channels on its own node: a looping and
// a one-shot music channel, a looping effect channel and six one-shot effect channels. An effect
// takes the first one-shot channel that is free and is dropped when all six are busy.
// Sound keeps playing while the game is paused (time scale 0).
#include <array>
#include <cstdint>
#include <vector>

#include "audio/SoundVolume.h"
#include "common/EN_BGM_KIND.h"
#include "common/EN_SE_SYSTEM.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/time/Tween.h"

namespace kz {

class SoundManager : public eng::Component {
public:
    static constexpr int kSeChannelCount = 6;
    /// Frames the looping effect takes to fade out after StopSE_Loop (it stops on the last).
    static constexpr int kLoopFadeFrames = 5;
    /// The loop clip of PlayBGMIntroLoop starts this much before the intro's end, so that no gap
    /// opens between the two.
    static constexpr double kIntroOverlapSeconds = 0.007;
    /// One music changing to another while it plays fades out as the other fades in over this.
    static constexpr double kCrossFadeSeconds = 0.25;
    /// The music volume BGMFadeIn comes back to.
    static constexpr float kFadeInVolume = 0.5f;

    /// The shared instance, or null before the first one woke (or after it was destroyed).
    static SoundManager* Instance();

    SoundVolume volume;
    eng::Handle<eng::AudioSource> BGMLoopsource;   // music, looping
    eng::Handle<eng::AudioSource> BGMIntrosource;  // music, playing once
    std::array<eng::Handle<eng::AudioSource>, kSeChannelCount> SEsources;  // effects, playing once
    eng::Handle<eng::AudioSource> SELoopsource;    // effect, looping
    std::vector<eng::ResourceRef<eng::AudioClip>> BGM;        // indexed by EN_BGM_KIND
    std::vector<eng::ResourceRef<eng::AudioClip>> SE_System;  // indexed by EN_SE_SYSTEM
    float OriSEVol = 0.5f;  // the volume each effect starts at
    bool LoopAudioStopFlg = false;
    int LoopAudioStopCt = 0;
    EN_BGM_KIND NowPlayBGM = EN_BGM_KIND::BGM_MAIN;  // the music last asked for by number

    template <class V>
    void Fields(V& v) {
        v("BGM", BGM);
        v("SE_System", SE_System);
    }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // --- effects
    /// Plays effect `se_kind` once on a free channel, or on the channel of the oldest copy of the
    /// effect holding the most channels when all are busy; `douji_non_flg` has no effect.
    void PlaySE(EN_SE_SYSTEM se_kind, bool douji_non_flg = false);
    /// The same by index; an index outside the clip list plays nothing.
    void AudioSEPlay(int index, bool douji_non_flg = false);
    /// Starts effect `se_no` on the looping effect channel, unless that channel is playing; one
    /// still fading out after StopSE_Loop is stopped and started again at full volume.
    void PlaySE_Loop(EN_SE_SYSTEM se_no);
    /// Fades the looping effect out over the next kLoopFadeFrames frames and stops it.
    void StopSE_Loop();

    // --- music
    /// Records `bgm_no` as NowPlayBGM, then plays it as PlayBGM(int).
    void PlayBGM(EN_BGM_KIND bgm_no);
    /// Plays music `index` on the looping channel, unless that clip is already there (the music
    /// goes on without restarting); over other music playing it cross-fades. An index outside
    /// the clip list is ignored.
    void PlayBGM(int index);
    /// Stops both music channels (each fading out over a few milliseconds) and clears their clips.
    void StopBGM();
    /// Stops the music and plays `bgm_no` once on the one-shot music channel.
    void PlayBGM_NON_LOOP(EN_BGM_KIND bgm_no);
    /// Music clip `introPart` once, then clip `loopPart` looping from the intro's end (both
    /// indices into BGM); nothing when the two are already in place.
    void PlayBGMIntroLoop(int introPart, int loopPart);
    /// Pauses each music channel that is playing.
    void PauseBGM();
    /// Resumes each music channel that holds a clip.
    void UnPauseBGM();
    /// Tweens the music volume (BGM and the looping channel) to 0 over `tf` seconds.
    void BGMFadeOut(float tf);
    /// Tweens the music volume back to kFadeInVolume over `tf` seconds.
    void BGMFadeIn(float tf);
    EN_BGM_KIND GetPlayBGM() const { return NowPlayBGM; }

    // --- switches
    /// Mutes (true) or unmutes every channel; the volumes stay as they are.
    void SoundMute(bool bo);
    void BGMVolumeChange(float vol);
    void SEVolumeChange(float vol);

private:
    template <class F>
    void ForEachMusicChannel(F&& f);
    void FadeBGMTo(float to, float tf);
    /// The effect channel a new effect takes (-1 when there is none).
    int ChooseSeChannel() const;

    bool duplicate_ = false;  // a later copy, about to go
    eng::TweenHandle fade_;
    std::array<uint64_t, kSeChannelCount> seStartOrder_{};  // when each effect channel last started
    uint64_t seStarts_ = 0;
};

}  // namespace kz
