#pragma once
// Recycles coroutine frames by size class so that starting a routine in steady play touches no
// heap: a frame freed by a finished routine is reused by the next one of similar size.
#include <cstddef>

namespace eng {

class FramePool {
public:
    static void* Allocate(size_t size);
    static void Free(void* p, size_t size) noexcept;
    /// Returns every parked frame to the heap ("collect garbage"). Returns the bytes released.
    static size_t Trim();
    static size_t ParkedBytes();
};

}  // namespace eng
