#pragma once
// A sound: PCM synthesised from the parameters in content/<path>.json (SynthParams.h), loaded
// through Resources ("audio/sandbox/jump"). Loading is pure CPU and runs on the scene-loading
// thread; with a disk cache the samples come from there when the same JSON was synthesised before
// (PcmCache.h). Music is kept as 16-bit samples. The copy in the open device's format is made
// later, on the main thread, by AudioSystem.
#include <memory>
#include <string>
#include <vector>

#include "Synth.h"

namespace eng {

class Resources;
struct AudioDeviceCopy;

class AudioClip {
public:
    static std::shared_ptr<AudioClip> LoadResource(Resources& res, const std::string& path);
    /// A clip over PCM made elsewhere (generated sounds, tests).
    static std::shared_ptr<AudioClip> FromPcm(PcmBuffer pcm, std::string name = "pcm");

    AudioClip() = default;
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return name_; }
    const PcmBuffer& Pcm() const { return pcm_; }
    int Channels() const { return pcm_.channels; }
    int SampleRate() const { return pcm_.sampleRate; }
    size_t Frames() const { return pcm_.Frames(); }
    double Length() const { return pcm_.Seconds(); }
    /// Made to loop (music): its end runs on into its start without a seam.
    bool IsLoop() const { return pcm_.loop; }

    /// Writes the clip as a 16-bit WAV file, to listen to. False (with the reason) on failure.
    bool WriteWav(const std::string& file, std::string* error = nullptr) const;

private:
    friend class AudioSystem;
    std::string name_;
    PcmBuffer pcm_;
    // The device-format copy and its mixer chunk; main thread only, made at first play.
    mutable std::unique_ptr<AudioDeviceCopy, void (*)(AudioDeviceCopy*)> device_{nullptr, nullptr};
};

}  // namespace eng
