// The C allocator of the benchmark program, counting every allocation before it hands over to
// glibc's own. operator new goes through malloc, so it is counted here too, once.
#include "bench/AllocationCounter.h"

#include <atomic>
#include <cstddef>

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

inline void Count() {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    ++tAllocations;
}

}  // namespace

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
