/*
 * Hands out memory blocks in 64-byte size classes and parks freed ones in a singly linked list per
 * class for reuse. Allocate and Free derive the class from the size, so Free must be given the
 * size that was allocated. The lists take no lock, so calls must not overlap between threads.
 */
#include "time/FramePool.h"

#include <array>
#include <new>

namespace eng {
namespace {

constexpr size_t kGranule = 64;
constexpr size_t kClasses = 64;  // frames up to 4 KiB are pooled

// The link is written into the parked block itself, so parking needs no extra memory.
struct FreeBlock {
    FreeBlock* next;
};

struct Pools {
    std::array<FreeBlock*, kClasses> heads{};
    size_t parkedBytes = 0;
    ~Pools() { Release(0); }
    /// Keeps at most `keep` frames of each size class; returns the bytes handed back.
    size_t Release(size_t keep) {
        size_t released = 0;
        for (size_t c = 0; c < kClasses; ++c) {
            FreeBlock** link = &heads[c];
            // Steps past the blocks to keep; `link` then addresses the pointer from which the rest
            // are unlinked.
            for (size_t kept = 0; *link && kept < keep; ++kept) link = &(*link)->next;
            while (FreeBlock* b = *link) {
                *link = b->next;
                ::operator delete(b);
                released += (c + 1) * kGranule;
            }
        }
        parkedBytes -= released;
        return released;
    }
};

Pools& ThePools() {
    static Pools pools;
    return pools;
}

// Rounds up to a zero-based class: 64 gives 0, 65 gives 1, 4096 gives 63. Size 0 wraps to a huge
// value and so goes straight to the heap.
size_t ClassOf(size_t size) { return (size + kGranule - 1) / kGranule - 1; }

}  // namespace

void* FramePool::Allocate(size_t size) {
    const size_t c = ClassOf(size);
    if (c >= kClasses) return ::operator new(size);
    Pools& p = ThePools();
    if (FreeBlock* b = p.heads[c]) {
        p.heads[c] = b->next;
        p.parkedBytes -= (c + 1) * kGranule;
        return b;
    }
    // Allocates the full class size, not `size`, because any later request of this class may reuse
    // the block.
    return ::operator new((c + 1) * kGranule);
}

void FramePool::Free(void* ptr, size_t size) noexcept {
    const size_t c = ClassOf(size);
    if (c >= kClasses) {
        ::operator delete(ptr);
        return;
    }
    Pools& p = ThePools();
    auto* b = static_cast<FreeBlock*>(ptr);
    b->next = p.heads[c];
    p.heads[c] = b;
    p.parkedBytes += (c + 1) * kGranule;
}

size_t FramePool::Trim() { return ThePools().Release(kStandingFrames); }

size_t FramePool::ParkedBytes() { return ThePools().parkedBytes; }

}  // namespace eng
