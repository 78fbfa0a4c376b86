#include "AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "AudioClip.h"
#include "DeviceFormat.h"
#include "GainRamp.h"
#include "core/World.h"
#include "platform/Log.h"

namespace eng {

// A clip in the open device's format. Mix_QuickLoad_RAW neither copies nor converts: the bytes
// stay here, beside the chunk that points into them (or, when the device plays the clip's own
// 16-bit samples, in the clip that holds this copy).
struct AudioDeviceCopy {
    uint32_t session = 0;
    std::vector<uint8_t> bytes;
    Mix_Chunk* chunk = nullptr;
};

namespace {

void FreeDeviceCopy(AudioDeviceCopy* c) {
    if (c->chunk) Mix_FreeChunk(c->chunk);  // also silences any channel still on it
    delete c;
}

// SDL_mixer is one per process, and its callbacks run on the audio thread: they only count,
// and the main thread reads the counts.
std::atomic<uint32_t> gFinished[AudioSystem::kMaxVoices];
std::atomic<uint64_t> gMixedFrames{0};
std::atomic<int> gFrameBytes{4};
std::atomic<bool> gDeviceTaken{false};
// Each channel's fade, read by the mixer on the audio thread: changed only under SDL_LockAudio.
GainRamp gRamps[AudioSystem::kMaxVoices];
// Whether the fade is on the channel (main thread). SDL_mixer allocates for each effect it is
// given and drops them at every halt or end: the fade goes on only when a sound needs it.
bool gRampOn[AudioSystem::kMaxVoices];
std::atomic<Uint16> gDeviceFormat{AUDIO_S16SYS};
std::atomic<int> gDeviceChannels{2};
uint32_t gSession = 0;  // main thread

void SDLCALL OnChannelFinished(int channel) {
    if (channel >= 0 && channel < AudioSystem::kMaxVoices) gFinished[channel].fetch_add(1, std::memory_order_release);
}

void SDLCALL OnPostMix(void*, Uint8*, int len) {
    gMixedFrames.fetch_add(static_cast<uint64_t>(len / gFrameBytes.load(std::memory_order_relaxed)), std::memory_order_relaxed);
}

void SDLCALL OnChannelMix(int channel, void* stream, int len, void*) {
    if (channel < 0 || channel >= AudioSystem::kMaxVoices) return;
    GainRamp& ramp = gRamps[channel];
    const int ch = gDeviceChannels.load(std::memory_order_relaxed);
    switch (gDeviceFormat.load(std::memory_order_relaxed)) {
        case AUDIO_S16SYS:
            ramp.Apply(static_cast<int16_t*>(stream), static_cast<size_t>(len) / sizeof(int16_t) / static_cast<size_t>(ch), ch);
            break;
        case AUDIO_F32SYS:
            ramp.Apply(static_cast<float*>(stream), static_cast<size_t>(len) / sizeof(float) / static_cast<size_t>(ch), ch);
            break;
        default: break;  // other device formats play without fades
    }
}

// The first frame of the clip is not silent: started as it is, it would click.
bool StartsMidWaveform(const PcmBuffer& pcm) {
    const auto ch = static_cast<size_t>(std::max(pcm.channels, 1));
    for (size_t c = 0; c < ch && c < pcm.SampleCount(); ++c)
        if (std::abs(pcm.Sample(c)) > 1e-4f) return true;
    return false;
}

// Glides the channel's gain from `from` (where it is now when negative) to `to`.
void FadeChannel(int channel, float from, float to, double frames) {
    SDL_LockAudio();
    GainRamp& ramp = gRamps[channel];
    if (!gRampOn[channel]) ramp = {};  // what was left there is a past sound's
    ramp.Start(from < 0 ? ramp.gain : from, to, frames);
    if (!gRampOn[channel]) {
        Mix_UnregisterEffect(channel, OnChannelMix);  // never twice on one channel
        Mix_RegisterEffect(channel, OnChannelMix, nullptr, nullptr);
        gRampOn[channel] = true;
    }
    SDL_UnlockAudio();
}

}  // namespace

struct AudioSystem::Device {
    int frequency = 44100;
    Uint16 format = AUDIO_S16SYS;
    int channels = 2;
    uint32_t session = 0;
    double clockBase = 0;  // the audio clock when the device opened
};

AudioSystem::AudioSystem(AudioSettings settings) : settings_(settings) {
    settings_.voices = std::clamp(settings_.voices, 1, kMaxVoices);
    voices_.resize(static_cast<size_t>(settings_.voices));
}

AudioSystem::~AudioSystem() { Close(); }

bool AudioSystem::Open(bool headless) {
    Close();
    error_.clear();
    PrepareConverters();  // music is converted on loading threads, with or without a device
    auto fallBack = [this](std::string why) {
        error_ = std::move(why);
        Log::Dev("audio: ", error_, "; playing silently");
        return false;
    };
    if (headless) return fallBack("headless");
    if (gDeviceTaken.exchange(true)) return fallBack("the sound device is already open in another audio system");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        gDeviceTaken = false;
        return fallBack(std::string("no audio driver: ") + SDL_GetError());
    }
    if (Mix_OpenAudio(settings_.frequency, MIX_DEFAULT_FORMAT, 2, settings_.bufferFrames) != 0) {
        const std::string why = std::string("cannot open the sound device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        gDeviceTaken = false;
        return fallBack(why);
    }
    auto d = std::make_unique<Device>();
    if (Mix_QuerySpec(&d->frequency, &d->format, &d->channels) == 0 || d->channels < 1) {
        const std::string why = std::string("the sound device reports no format: ") + Mix_GetError();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        gDeviceTaken = false;
        return fallBack(why);
    }
    Mix_AllocateChannels(settings_.voices);
    for (auto& f : gFinished) f.store(0);
    gMixedFrames.store(0);
    gFrameBytes.store(std::max(1, static_cast<int>(SDL_AUDIO_BITSIZE(d->format)) / 8 * d->channels));
    gDeviceFormat.store(d->format);
    gDeviceChannels.store(d->channels);
    Mix_ChannelFinished(OnChannelFinished);
    Mix_SetPostMix(OnPostMix, nullptr);
    d->session = ++gSession;
    d->clockBase = nullClock_;
    device_ = std::move(d);
    Log::Dev("audio: device open, ", device_->frequency, " Hz, ", device_->channels, " channels, ",
             static_cast<int>(SDL_AUDIO_BITSIZE(device_->format)), "-bit, ", settings_.voices, " voices");
    return true;
}

void AudioSystem::Close() {
    if (device_) {
        nullClock_ = DspTime();  // the clock runs on without the device
        Mix_HaltChannel(-1);
        Mix_ChannelFinished(nullptr);
        Mix_SetPostMix(nullptr, nullptr);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        device_.reset();
        gDeviceTaken = false;
    }
    for (Voice& v : voices_) {
        v.drainUntil = 0;
        if (v.state != State::Idle) Release(v);
    }
}

double AudioSystem::DspTime() const {
    if (!device_) return nullClock_;
    return device_->clockBase + static_cast<double>(gMixedFrames.load(std::memory_order_relaxed)) / device_->frequency;
}

void AudioSystem::FrameBegin(World& world) {
    if (!device_) nullClock_ += world.GetTime().UnscaledDeltaTime();
    const double now = DspTime();
    for (size_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        if (v.state == State::Idle && v.drainUntil > 0 && now >= v.drainUntil) {
            Mix_HaltChannel(static_cast<int>(i));  // faded out: silent
            v.drainUntil = 0;
        } else if (v.state == State::Playing && Ended(v, static_cast<uint32_t>(i))) Release(v);
        else if (v.state == State::Scheduled && now >= v.start) StartNow(v, static_cast<uint32_t>(i));
    }
}

AudioSystem::Voice* AudioSystem::Find(VoiceId id) {
    if (id.index >= voices_.size()) return nullptr;
    Voice& v = voices_[id.index];
    return v.generation == id.generation && v.state != State::Idle ? &v : nullptr;
}

const AudioSystem::Voice* AudioSystem::Find(VoiceId id) const { return const_cast<AudioSystem*>(this)->Find(id); }

bool AudioSystem::Ended(const Voice& v, uint32_t index) const {
    if (device_) return gFinished[index].load(std::memory_order_acquire) != v.finishBase;
    return !v.loop && DspTime() >= v.start + v.clip->Length();
}

void AudioSystem::Release(Voice& v) {
    v.clip.reset();
    v.state = State::Idle;
    ++v.generation;
}

VoiceId AudioSystem::Play(const PlayRequest& request) {
    if (!request.clip || request.clip->Frames() == 0) return {};
    const double now = DspTime();
    // A free voice, or one whose sound has ended but was not yet swept up; one still fading
    // out only when there is no other.
    int pick = -1, draining = -1;
    for (size_t i = 0; i < voices_.size() && pick < 0; ++i) {
        const Voice& v = voices_[i];
        const bool idle = v.state == State::Idle || (v.state == State::Playing && Ended(v, static_cast<uint32_t>(i)));
        if (!idle) continue;
        if (v.drainUntil > 0 && draining < 0) draining = static_cast<int>(i);
        else if (v.drainUntil <= 0) pick = static_cast<int>(i);
    }
    if (pick < 0) pick = draining;
    if (pick < 0) {
        uint64_t oldest = UINT64_MAX;
        for (size_t i = 0; i < voices_.size(); ++i) {
            const Voice& v = voices_[i];
            if (v.state == State::Playing && !v.loop && v.order < oldest) {
                oldest = v.order;
                pick = static_cast<int>(i);
            }
        }
        if (pick < 0) {
            Log::Dev("audio: all ", voices_.size(), " voices hold looping or paused sounds; '", request.clip->Name(), "' not played");
            return {};
        }
    }
    const auto index = static_cast<uint32_t>(pick);
    Voice& v = voices_[index];
    if (v.state != State::Idle) {
        if (device_) Mix_HaltChannel(pick);
        Release(v);
    }
    v.clip = request.clip;
    v.loop = request.loop;
    v.volume = std::clamp(request.volume, 0.0f, 1.0f);
    v.order = nextOrder_++;
    v.fadeIn = request.fadeIn >= 0 ? request.fadeIn : StartsMidWaveform(request.clip->Pcm()) ? kStartFadeSeconds : 0;
    if (request.startAt > now) {
        v.state = State::Scheduled;
        v.start = request.startAt;
    } else {
        v.start = now;
        StartNow(v, index);
        if (v.state == State::Idle) return {};
    }
    return {index, v.generation};
}

void AudioSystem::StartNow(Voice& v, uint32_t index) {
    if (device_) {
        if (!EnsureDeviceCopy(*v.clip)) {
            Release(v);
            return;
        }
        const int ch = static_cast<int>(index);
        Mix_HaltChannel(ch);  // nothing should sound here; a finish must be counted before the base is taken
        v.drainUntil = 0;
        v.finishBase = gFinished[index].load(std::memory_order_acquire);
        Mix_Volume(ch, static_cast<int>(std::lround(v.volume * MIX_MAX_VOLUME)));
        gRampOn[index] = false;  // the halt took the channel's effects away
        SDL_LockAudio();  // the fade in place before the first sample is mixed
        if (v.fadeIn > 0) FadeChannel(ch, 0, 1, v.fadeIn * device_->frequency);
        const int played = Mix_PlayChannel(ch, v.clip->device_->chunk, v.loop ? -1 : 0);
        SDL_UnlockAudio();
        if (played < 0) {
            Log::Dev("audio: cannot play '", v.clip->Name(), "': ", Mix_GetError());
            Release(v);
            return;
        }
        v.start = DspTime();
    }
    v.state = State::Playing;
}

void AudioSystem::Stop(VoiceId id, double fadeSeconds) {
    Voice* v = Find(id);
    if (!v) return;
    const int ch = static_cast<int>(id.index);
    if (device_ && v->state == State::Playing && fadeSeconds > 0 && !Ended(*v, id.index)) {
        FadeChannel(ch, -1, 0, fadeSeconds * device_->frequency);
        // The mixer works up to a buffer ahead of the clock.
        v->drainUntil = DspTime() + fadeSeconds + static_cast<double>(settings_.bufferFrames) / device_->frequency;
    } else if (device_ && v->state != State::Scheduled) {
        Mix_HaltChannel(ch);
    }
    Release(*v);
}

void AudioSystem::StopAll() {
    for (size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].state != State::Idle) Stop({static_cast<uint32_t>(i), voices_[i].generation});
}

void AudioSystem::Pause(VoiceId id) {
    Voice* v = Find(id);
    if (!v || v->state == State::Paused) return;
    if (v->state == State::Playing) {
        if (Ended(*v, id.index)) {
            Release(*v);
            return;
        }
        if (device_) Mix_Pause(static_cast<int>(id.index));
    }
    v->pausedFrom = v->state;
    v->state = State::Paused;
    v->pausedAt = DspTime();
}

void AudioSystem::Resume(VoiceId id) {
    Voice* v = Find(id);
    if (!v || v->state != State::Paused) return;
    v->start += DspTime() - v->pausedAt;
    v->state = v->pausedFrom;
    if (device_ && v->state == State::Playing) Mix_Resume(static_cast<int>(id.index));
}

void AudioSystem::SetVolume(VoiceId id, float volume) {
    Voice* v = Find(id);
    if (!v) return;
    v->volume = std::clamp(volume, 0.0f, 1.0f);
    if (device_) Mix_Volume(static_cast<int>(id.index), static_cast<int>(std::lround(v->volume * MIX_MAX_VOLUME)));
}

bool AudioSystem::IsPlaying(VoiceId id) const {
    const Voice* v = Find(id);
    return v && (v->state == State::Scheduled || (v->state == State::Playing && !Ended(*v, id.index)));
}

bool AudioSystem::IsPaused(VoiceId id) const {
    const Voice* v = Find(id);
    return v && v->state == State::Paused;
}

bool AudioSystem::IsScheduled(VoiceId id) const {
    const Voice* v = Find(id);
    return v && v->state == State::Scheduled;
}

double AudioSystem::Position(VoiceId id) const {
    const Voice* v = Find(id);
    if (!v) return 0;
    double t = 0;
    if (v->state == State::Playing) {
        if (Ended(*v, id.index)) return 0;
        t = DspTime() - v->start;
    } else if (v->state == State::Paused && v->pausedFrom == State::Playing) {
        t = v->pausedAt - v->start;
    }
    const double length = v->clip->Length();
    if (v->loop && length > 0) t = std::fmod(t, length);
    return std::clamp(t, 0.0, length);
}

float AudioSystem::Volume(VoiceId id) const {
    const Voice* v = Find(id);
    return v ? v->volume : 0.0f;
}

int AudioSystem::BusyVoiceCount() const {
    int n = 0;
    for (size_t i = 0; i < voices_.size(); ++i) {
        const Voice& v = voices_[i];
        n += v.state != State::Idle && !(v.state == State::Playing && Ended(v, static_cast<uint32_t>(i)));
    }
    return n;
}

void AudioSystem::Prepare(const AudioClip& clip) {
    if (device_) EnsureDeviceCopy(clip);
}

bool AudioSystem::EnsureDeviceCopy(const AudioClip& clip) {
    auto& held = clip.device_;
    if (held && held->session == device_->session) return true;
    held.reset();
    auto copy = std::unique_ptr<AudioDeviceCopy, void (*)(AudioDeviceCopy*)>(new AudioDeviceCopy, FreeDeviceCopy);
    copy->session = device_->session;
    const DeviceFormat format{.frequency = device_->frequency, .format = device_->format, .channels = device_->channels};
    std::string error;
    Uint8* bytes = nullptr;
    size_t length = 0;
    if (PlaysAsIs(clip.pcm_, format)) {
        // The mixer only reads a chunk's samples: it plays the clip's own, which live as long as the copy.
        bytes = reinterpret_cast<Uint8*>(const_cast<int16_t*>(clip.pcm_.samples16.data()));
        length = clip.pcm_.samples16.size() * sizeof(int16_t);
    } else if (ConvertForDevice(clip.pcm_, format, copy->bytes, error)) {
        bytes = copy->bytes.data();
        length = copy->bytes.size();
    } else {
        Log::Dev("audio: cannot convert '", clip.Name(), "' for the device: ", error);
        return false;
    }
    copy->chunk = Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(length));
    if (!copy->chunk) {
        Log::Dev("audio: cannot make a chunk of '", clip.Name(), "': ", Mix_GetError());
        return false;
    }
    held = std::move(copy);
    return true;
}

}  // namespace eng
