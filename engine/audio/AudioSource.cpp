/*
 * Drives one AudioSystem voice on behalf of a node. The play methods meet in PlayAt, which
 * replaces the voice held in voice_; the rest act on that voice or ask about it. An id left from a
 * finished sound is harmless, because AudioSystem changes a voice's generation on release and
 * ignores ids that no longer match.
 */
#include "AudioSource.h"

#include <algorithm>

#include "core/Node.h"
#include "core/World.h"
#include "platform/Log.h"

namespace eng {

AudioSystem* AudioSource::Audio() const {
    AudioSystem* audio = GetWorld().GetSystem<AudioSystem>();
    if (!audio) {
        // Shared by all sources, so the message appears once per process and names only the first
        // source to find no system.
        static bool told = false;
        if (!std::exchange(told, true)) Log::Dev("audio: no AudioSystem in the world; '", GetNode().Name(), "' stays silent");
    }
    return audio;
}

// Clamped here as well as in SetVolume, since `volume` is a public field that can be set directly.
float AudioSource::EffectiveVolume() const { return mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::PlayAt(double at, double fadeIn) {
    AudioSystem* audio = Audio();
    if (!audio) return;
    // The old sound stops before the clip is checked, so playing with no clip set still silences
    // the source.
    audio->Stop(voice_);
    voice_ = {};
    if (!clip) return;
    voice_ = audio->Play({.clip = clip.resource, .loop = loop, .volume = EffectiveVolume(), .startAt = at, .fadeIn = fadeIn});
}

// A start time of 0 is not ahead of the audio clock, so AudioSystem starts the sound at once
// instead of scheduling it.
void AudioSource::Play() { PlayAt(0, PlayRequest::kAutoFade); }

void AudioSource::PlayFadingIn(double seconds) { PlayAt(0, seconds); }

void AudioSource::PlayScheduled(double dspTime, double fadeIn) { PlayAt(dspTime, fadeIn); }

void AudioSource::Stop() { StopFadingOut(AudioSystem::kStopFadeSeconds); }

void AudioSource::StopFadingOut(double seconds) {
    if (voice_.IsNone()) return;
    if (AudioSystem* audio = Audio()) audio->Stop(voice_, seconds);
    // The voice is forgotten at once: IsPlaying is false while the fade is still heard, and a new
    // Play does not cut that fade short by itself.
    voice_ = {};
}

void AudioSource::Pause() {
    if (AudioSystem* audio = Audio()) audio->Pause(voice_);
}

void AudioSource::UnPause() {
    if (AudioSystem* audio = Audio()) audio->Resume(voice_);
}

bool AudioSource::IsPlaying() const {
    // Returning early keeps a source that has not played from triggering Audio()'s message.
    if (voice_.IsNone()) return false;
    const AudioSystem* audio = Audio();
    return audio && audio->IsPlaying(voice_);
}

bool AudioSource::IsPaused() const {
    if (voice_.IsNone()) return false;
    const AudioSystem* audio = Audio();
    return audio && audio->IsPaused(voice_);
}

bool AudioSource::IsScheduled() const {
    if (voice_.IsNone()) return false;
    const AudioSystem* audio = Audio();
    return audio && audio->IsScheduled(voice_);
}

// Looping sounds wrap: 25 seconds into a 10-second clip gives 5. A sound that has ended gives 0.
double AudioSource::Time() const {
    if (voice_.IsNone()) return 0;
    const AudioSystem* audio = Audio();
    return audio ? audio->Position(voice_) : 0;
}

void AudioSource::SetClip(ResourceRef<AudioClip> newClip) {
    Stop();
    clip = std::move(newClip);
    // An inactive source skips the preparation; its device copy is then made at the first play.
    if (clip && IsActiveAndEnabled())
        if (AudioSystem* audio = Audio()) audio->Prepare(*clip);
}

void AudioSource::SetVolume(float v) {
    volume = std::clamp(v, 0.0f, 1.0f);
    if (voice_.IsNone()) return;
    if (AudioSystem* audio = Audio()) audio->SetVolume(voice_, EffectiveVolume());
}

void AudioSource::SetMute(bool m) {
    mute = m;
    if (voice_.IsNone()) return;
    // `volume` is untouched by muting: after SetVolume(0.8) while muted, unmuting sends 0.8 to the
    // voice.
    if (AudioSystem* audio = Audio()) audio->SetVolume(voice_, EffectiveVolume());
}

void AudioSource::Awake() {
    // The device copy is made here, as the scene comes in, rather than on the first play.
    if (!clip) return;
    // Asks the world directly rather than through Audio(), so a missing system is not reported
    // until something tries to play.
    if (AudioSystem* audio = GetWorld().GetSystem<AudioSystem>()) audio->Prepare(*clip);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

// The fade-out needs nothing more from this component, so it can finish after the node is gone.
void AudioSource::OnDisable() { Stop(); }

}  // namespace eng
