#pragma once
// A fast 64-bit hash of bytes (the XXH64 function, seed 0): names cached results by the content
// they were made from, and checks that a cached file reads back whole. Not for secrets.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace eng {

uint64_t Hash64(const void* data, size_t size);
inline uint64_t Hash64(std::string_view text) { return Hash64(text.data(), text.size()); }
inline uint64_t Hash64(std::span<const uint8_t> bytes) { return Hash64(bytes.data(), bytes.size()); }

}  // namespace eng
