// The C allocator of the benchmark program, counting every allocation before it hands over to
// glibc's own. operator new goes through malloc, so it is counted here too, once.
#include "bench/AllocationCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {

std::atomic<uint64_t> gAllocations{0};
// Initial-exec TLS of the executable itself: reading it never allocates.
__thread uint64_t tAllocations __attribute__((tls_model("initial-exec"))) = 0;

// Where steady-frame allocations come from: a small open-addressed table of call stacks.
constexpr int kDepth = 10;
constexpr int kSites = 512;
struct Site {
    void* stack[kDepth];
    int depth;
    uint64_t count;
};
Site gSites[kSites];
__thread bool tArmed __attribute__((tls_model("initial-exec"))) = false;
__thread bool tInside __attribute__((tls_model("initial-exec"))) = false;
bool gSitesWanted = false;

void RecordSite() {
    if (tInside) return;
    tInside = true;
    void* stack[kDepth + 2];
    const int n = backtrace(stack, kDepth + 2) - 2;  // without this function and the allocator
    uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < n; ++i) h = (h ^ reinterpret_cast<uintptr_t>(stack[i + 2])) * 1099511628211ull;
    for (int probe = 0; probe < kSites; ++probe) {
        Site& s = gSites[(h + static_cast<uint64_t>(probe)) % kSites];
        if (s.count == 0) {
            std::memcpy(s.stack, stack + 2, sizeof(void*) * static_cast<size_t>(n > 0 ? n : 0));
            s.depth = n;
        } else if (s.depth != n || std::memcmp(s.stack, stack + 2, sizeof(void*) * static_cast<size_t>(n > 0 ? n : 0)) != 0) {
            continue;
        }
        ++s.count;
        break;
    }
    tInside = false;
}

inline void Count() {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    ++tAllocations;
    if (tArmed) RecordSite();
}

}  // namespace

void bench::ArmAllocationSites(bool armed) {
    static const bool wanted = [] {
        const char* v = std::getenv("KZ_ALLOC_SITES");
        if (v && *v == '1') {
            void* warm[2];
            backtrace(warm, 2);  // loads the unwinder now, not inside the allocator
            return true;
        }
        return false;
    }();
    gSitesWanted = wanted;
    tArmed = wanted && armed;
}

void bench::PrintAllocationSites(int most) {
    if (!gSitesWanted) return;
    tArmed = false;
    for (int k = 0; k < most; ++k) {
        Site* best = nullptr;
        for (Site& s : gSites)
            if (s.count > 0 && (!best || s.count > best->count)) best = &s;
        if (!best) break;
        std::fprintf(stderr, "allocation site: %llu allocations\n", static_cast<unsigned long long>(best->count));
        std::fflush(stderr);
        backtrace_symbols_fd(best->stack, best->depth, STDERR_FILENO);
        best->count = 0;
    }
}

uint64_t bench::AllocationCount() { return gAllocations.load(std::memory_order_relaxed); }
uint64_t bench::ThreadAllocationCount() { return tAllocations; }

extern "C" {

void* malloc(size_t n) {
    Count();
    return __libc_malloc(n);
}

void* calloc(size_t n, size_t size) {
    Count();
    return __libc_calloc(n, size);
}

void* realloc(void* p, size_t n) {
    if (n != 0) Count();  // a growth or a move is a new block as far as steady play is concerned
    return __libc_realloc(p, n);
}

void free(void* p) { __libc_free(p); }

void* memalign(size_t align, size_t n) {
    Count();
    return __libc_memalign(align, n);
}

void* aligned_alloc(size_t align, size_t n) {
    Count();
    return __libc_memalign(align, n);
}

int posix_memalign(void** out, size_t align, size_t n) {
    Count();
    void* p = __libc_memalign(align, n);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}

void* valloc(size_t n) {
    Count();
    return __libc_memalign(4096, n);
}

}  // extern "C"
