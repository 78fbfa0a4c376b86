/*
 * Packs a rendered sound into one block of bytes, a fixed header followed by the raw samples, and
 * rebuilds the buffer from it. Writing and reading derive the same key and must agree on field
 * order and widths, as nothing in the payload names its fields. An absent entry, or one whose
 * header or size does not fit, reads as nullopt.
 */
#include "PcmCache.h"

#include <cstring>
#include <string>

#include "platform/DiskCache.h"
#include "platform/Hash64.h"

namespace eng {
namespace {

// Raise when the payload's layout changes.
constexpr int kPayloadFormat = 1;
// Stored in the payload's first field, so renumbering these calls for a new kPayloadFormat.
enum : uint32_t { kFloat = 0, kSixteenBit = 1 };
constexpr size_t kHeaderBytes = 4 * 4 + 8;  // store, channels, rate, loop, sample count

CacheKey KeyOf(uint64_t jsonHash) {
    static const uint64_t version = Hash64("synth " + std::to_string(Synth::kVersion) + ", pcm " + std::to_string(kPayloadFormat));
    return {.kind = "sounds", .content = jsonHash, .version = version};
}

// Lowest byte first on any machine: 44100 (0xAC44) in 4 bytes becomes 44 AC 00 00. Get reverses
// this.
void Put(std::vector<uint8_t>& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
uint64_t Get(const uint8_t* p, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint64_t{p[i]} << (8 * i);
    return v;
}

// The size must match exactly, so a cut-off payload is refused before `out` grows: 10 sixteen-bit
// samples need 24 + 20 = 44 bytes.
template <class T>
bool Samples(const std::vector<uint8_t>& payload, size_t count, std::vector<T>& out) {
    if (payload.size() != kHeaderBytes + count * sizeof(T)) return false;
    out.resize(count);
    std::memcpy(out.data(), payload.data() + kHeaderBytes, count * sizeof(T));
    return true;
}

}  // namespace

std::optional<PcmBuffer> ReadCachedPcm(const DiskCache& cache, uint64_t jsonHash) {
    const auto payload = cache.Read(KeyOf(jsonHash));
    if (!payload || payload->size() < kHeaderBytes) return std::nullopt;
    const uint8_t* p = payload->data();
    PcmBuffer pcm;
    const auto store = static_cast<uint32_t>(Get(p, 4));
    pcm.channels = static_cast<int>(Get(p + 4, 4));
    pcm.sampleRate = static_cast<int>(Get(p + 8, 4));
    pcm.loop = Get(p + 12, 4) != 0;
    const uint64_t count = Get(p + 16, 8);
    // The count spans all channels, so 7 samples in stereo are refused, as is an empty clip.
    if (pcm.channels < 1 || pcm.sampleRate < 1 || count == 0 || count % static_cast<uint64_t>(pcm.channels) != 0) return std::nullopt;
    const bool ok = store == kSixteenBit ? Samples(*payload, count, pcm.samples16)
                    : store == kFloat    ? Samples(*payload, count, pcm.samples)
                                         : false;
    if (!ok) return std::nullopt;
    return pcm;
}

void WriteCachedPcm(const DiskCache& cache, uint64_t jsonHash, const PcmBuffer& pcm) {
    const size_t bytes = pcm.Is16Bit() ? pcm.samples16.size() * sizeof(int16_t) : pcm.samples.size() * sizeof(float);
    std::vector<uint8_t> payload;
    payload.reserve(kHeaderBytes + bytes);
    Put(payload, pcm.Is16Bit() ? kSixteenBit : kFloat, 4);
    Put(payload, static_cast<uint32_t>(pcm.channels), 4);
    Put(payload, static_cast<uint32_t>(pcm.sampleRate), 4);
    Put(payload, pcm.loop ? 1 : 0, 4);
    Put(payload, pcm.SampleCount(), 8);
    // Unlike the header, samples are copied in the machine's own byte order, as Samples expects.
    const auto* data = pcm.Is16Bit() ? reinterpret_cast<const uint8_t*>(pcm.samples16.data())
                                     : reinterpret_cast<const uint8_t*>(pcm.samples.data());
    payload.insert(payload.end(), data, data + bytes);
    cache.Write(KeyOf(jsonHash), payload, Packing::Plain);  // synthesised sound hardly shrinks
}

}  // namespace eng
