#pragma once
// Playback: a fixed set of voices (mixer channels) over SDL_mixer, or a null backend when
// headless or when no device opens. The null backend keeps each voice playing for its clip's
// length on the audio clock, so logic such as "the first source not playing" behaves the same
// without a sound card.
//
// The audio clock (DspTime) is the device's sample clock when a device is open, otherwise it is
// advanced by the unscaled frame time at each frame start: deterministic in simulated runs.
// A scheduled start happens at the first frame start at or after its time (with a device, up to
// a frame late; without one, exactly then).
//
// The system must outlive the world it is added to (declare it first).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/System.h"

namespace eng {

class AudioClip;

struct AudioSettings {
    int frequency = 44100;
    int bufferFrames = 1024;
    int voices = 64;  // sounds at once; at most kMaxVoices
};

/// A voice as one playback saw it: reads as stopped once the voice moves on to another sound.
struct VoiceId {
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    uint32_t index = kNone;
    uint32_t generation = 0;
    constexpr bool IsNone() const { return index == kNone; }
};

struct PlayRequest {
    static constexpr double kAutoFade = -1;
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    float volume = 1;    // 0..1, mute included
    double startAt = 0;  // on the audio clock; at or before now: at once
    /// Seconds the first play fades in over (a loop's later rounds never do). kAutoFade:
    /// AudioSystem::kStartFadeSeconds when the clip's first sample is not silent, else none.
    double fadeIn = kAutoFade;
};

class AudioSystem : public System {
public:
    static constexpr int kMaxVoices = 256;
    /// A clip starting mid-waveform fades in over this long; a stop fades out over kStopFadeSeconds.
    /// Both keep a step in the waveform (a click) out of the speakers.
    static constexpr double kStartFadeSeconds = 0.008;
    static constexpr double kStopFadeSeconds = 0.02;

    explicit AudioSystem(AudioSettings settings = {});
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// Opens the sound device, or the null backend when headless or when the device cannot be
    /// opened (the reason goes to the developer log and Error()). Returns true with a device.
    bool Open(bool headless);
    void Close();
    bool HasDevice() const { return device_ != nullptr; }
    const std::string& Error() const { return error_; }

    /// Seconds on the audio clock.
    double DspTime() const;

    void FrameBegin(World& world) override;

    /// Starts a clip on a free voice (taking the longest-playing one-shot sound when all are busy);
    /// an empty id when nothing can play.
    VoiceId Play(const PlayRequest& request);
    /// Stops at once for the game; on a device the sound fades out over `fadeSeconds` first
    /// (its voice stays taken until then, without counting as busy).
    void Stop(VoiceId id, double fadeSeconds = kStopFadeSeconds);
    void Pause(VoiceId id);
    void Resume(VoiceId id);
    void SetVolume(VoiceId id, float volume);
    /// Playing or waiting for its scheduled start; false while paused.
    bool IsPlaying(VoiceId id) const;
    bool IsPaused(VoiceId id) const;
    bool IsScheduled(VoiceId id) const;
    /// Seconds into the clip (0 while waiting to start).
    double Position(VoiceId id) const;
    /// The voice's volume as last set (0 once it has stopped).
    float Volume(VoiceId id) const;
    void StopAll();
    /// Makes the clip's device copy now rather than at its first play (no-op without a device).
    void Prepare(const AudioClip& clip);

    int VoiceCount() const { return static_cast<int>(voices_.size()); }
    int BusyVoiceCount() const;

private:
    enum class State : uint8_t { Idle, Scheduled, Playing, Paused };
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        uint32_t generation = 1;
        State state = State::Idle;
        State pausedFrom = State::Idle;
        bool loop = false;
        float volume = 1;
        double start = 0;     // audio-clock time of the clip's first sample, moved on by pauses
        double pausedAt = 0;
        uint32_t finishBase = 0;  // the device's finish count for the channel when started
        uint64_t order = 0;   // start order, for taking the oldest voice
        double fadeIn = 0;    // seconds, at the start
        double drainUntil = 0;  // a stopped sound's fade-out ends on the device then (0: none)
    };
    struct Device;

    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    /// Playing on the device has ended, or the null backend's clip length has passed.
    bool Ended(const Voice& v, uint32_t index) const;
    void StartNow(Voice& v, uint32_t index);
    void Release(Voice& v);
    bool EnsureDeviceCopy(const AudioClip& clip);

    AudioSettings settings_;
    std::unique_ptr<Device> device_;
    std::string error_;
    std::vector<Voice> voices_;
    double nullClock_ = 0;
    uint64_t nextOrder_ = 1;
};

}  // namespace eng
