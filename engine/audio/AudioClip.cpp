/*
 * Produces a sound's PCM and can export it as WAV. LoadResource hashes the JSON text and looks for
 * finished samples in the disk cache; on a miss it parses the parameters, synthesises the sound
 * and stores the result. Both routes end in FromPcm, which wraps the buffer in a clip.
 */
#include "AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "DeviceFormat.h"
#include "PcmCache.h"
#include "core/FieldIO.h"
#include "core/Resources.h"
#include "platform/DiskCache.h"
#include "platform/Hash64.h"

namespace eng {
namespace {

// Appends the low byte first, as WAV requires, whatever the machine's byte order: 44100 (0xAC44)
// becomes 44 AC 00 00.
void PutU32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

}  // namespace

AudioClip::~AudioClip() = default;

std::shared_ptr<AudioClip> AudioClip::LoadResource(Resources& res, const std::string& path) {
    const std::string file = path + ".json";
    const std::string text = res.ReadText(file);
    const DiskCache* cache = res.DiskCacheOrNull().get();
    // The key is the text alone, not the path: files with identical text share an entry, and any
    // edit, even to spacing, misses the old one.
    const uint64_t hash = cache ? Hash64(text) : 0;
    if (cache)
        if (auto pcm = ReadCachedPcm(*cache, hash)) return FromPcm(std::move(*pcm), path);
    const nlohmann::json j = res.ParseJson(text, file);
    ReadContext ctx{res, (res.Root() / file).string(), "$", {}};
    const SynthParams params = SynthParams::FromJson(j, ctx);
    PcmBuffer pcm = Synth::Render(params);
    // The mixer plays 16-bit samples: music, by far the longest, is kept as those at half the memory.
    if (params.kind == SynthParams::Kind::Music) pcm = SixteenBitSamples(std::move(pcm));
    // Stored after the conversion above, so cached music comes back as 16-bit samples already.
    if (cache) WriteCachedPcm(*cache, hash, pcm);
    return FromPcm(std::move(pcm), path);
}

std::shared_ptr<AudioClip> AudioClip::FromPcm(PcmBuffer pcm, std::string name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->pcm_ = std::move(pcm);
    return clip;
}

bool AudioClip::WriteWav(const std::string& file, std::string* error) const {
    const auto channels = static_cast<uint16_t>(pcm_.channels);
    const auto rate = static_cast<uint32_t>(pcm_.sampleRate);
    const auto dataBytes = static_cast<uint32_t>(pcm_.SampleCount() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The size counts what follows this field: 4 bytes of "WAVE", 24 of format chunk and 8 of data
    // header make 36. One second of mono at 44100 Hz has 88200 data bytes, so 88236 is written.
    PutU32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, 1);  // integer PCM
    PutU16(out, channels);
    PutU32(out, rate);
    PutU32(out, rate * channels * 2);
    PutU16(out, static_cast<uint16_t>(channels * 2));
    PutU16(out, 16);
    out += "data";
    PutU32(out, dataBytes);
    for (float s : pcm_.samples) {
        // Clamping first keeps the result within int16_t: 1.5 is written as 32767 and -1 as
        // -32767.
        const auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        PutU16(out, static_cast<uint16_t>(v));
    }
    // Samples already held as 16-bit go out unscaled.
    for (int16_t v : pcm_.samples16) PutU16(out, static_cast<uint16_t>(v));
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    if (f) f.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!f) {
        if (error) *error = "cannot write " + file + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace eng
