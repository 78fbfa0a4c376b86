#pragma once
// Synthesised sounds kept in the disk cache between runs, keyed by the hash of the clip's JSON
// and the synthesiser's version (Synth::kVersion): a changed clip, or a changed synthesiser, is
// rendered again.
#include <cstdint>
#include <optional>

#include "Synth.h"

namespace eng {

class DiskCache;

std::optional<PcmBuffer> ReadCachedPcm(const DiskCache& cache, uint64_t jsonHash);
void WriteCachedPcm(const DiskCache& cache, uint64_t jsonHash, const PcmBuffer& pcm);

}  // namespace eng
