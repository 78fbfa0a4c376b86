#pragma once
// Plays one clip at a time on the world's AudioSystem. Stops when its node is deactivated or
// destroyed. Setting `volume` or `mute` directly takes effect at the next Play; SetVolume and
// SetMute apply at once to a sound that is playing.
//
//   { "type": "AudioSource", "clip": "audio/sandbox/coin", "volume": 0.8, "loop": false,
//     "mute": false, "playOnAwake": false }
#include <memory>

#include "AudioClip.h"
#include "AudioSystem.h"
#include "core/Component.h"
#include "core/Template.h"

namespace eng {

class AudioSource : public Component {
public:
    ResourceRef<AudioClip> clip;
    bool loop = false;
    float volume = 1;  // 0..1
    bool mute = false;
    bool playOnAwake = false;  // plays each time it is enabled

    template <class V>
    void Fields(V& v) {
        v("clip", clip);
        v("loop", loop);
        v("volume", volume);
        v("mute", mute);
        v("playOnAwake", playOnAwake);
    }
    template <class O>
    void Operations(O& o) {
        o("Play", &AudioSource::Play);
        o("Stop", &AudioSource::Stop);
        o("Pause", &AudioSource::Pause);
        o("UnPause", &AudioSource::UnPause);
    }

    /// Starts the clip from its beginning (again, if it was playing). A clip whose first sample
    /// is not silent fades in over AudioSystem::kStartFadeSeconds.
    void Play();
    /// Play, fading in over `seconds` (0: not at all).
    void PlayFadingIn(double seconds);
    /// Starts the clip when the audio clock (AudioSystem::DspTime) reaches `dspTime`.
    void PlayScheduled(double dspTime, double fadeIn = PlayRequest::kAutoFade);
    /// Stops; the sound fades out over AudioSystem::kStopFadeSeconds.
    void Stop();
    /// Stop, the sound fading out over `seconds`.
    void StopFadingOut(double seconds);
    void Pause();
    void UnPause();
    /// Playing, or waiting for a scheduled start; false once stopped, paused or at its end.
    bool IsPlaying() const;
    bool IsPaused() const;
    bool IsScheduled() const;
    /// Seconds into the clip.
    double Time() const;
    /// The voice of the current playback on the AudioSystem (empty when none).
    VoiceId Voice() const { return voice_; }

    /// A new clip stops what was playing.
    void SetClip(ResourceRef<AudioClip> newClip);
    void SetVolume(float v);
    void SetMute(bool m);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    AudioSystem* Audio() const;
    void PlayAt(double at, double fadeIn);
    float EffectiveVolume() const;
    VoiceId voice_;
};

}  // namespace eng
