#pragma once
// Recycles coroutine frames by size class so that starting a routine in steady play touches no
// heap: a frame freed by a finished routine is reused by the next one of similar size.
#include <cstddef>

namespace eng {

class FramePool {
public:
    static void* Allocate(size_t size);
    static void Free(void* p, size_t size) noexcept;
    /// Frames of each size class kept parked by Trim: the few routines a game starts right after
    /// collecting garbage (a restart, a handed-back object) then need no heap.
    static constexpr size_t kStandingFrames = 8;
    /// Returns the parked frames beyond the standing few to the heap ("collect garbage"). Returns
    /// the bytes released.
    static size_t Trim();
    static size_t ParkedBytes();
};

}  // namespace eng
