#pragma once
// Every heap allocation of the benchmark program is counted: the C allocator itself (malloc,
// calloc, realloc, the aligned forms) is replaced in AllocationCounter.cpp, so what C libraries
// (SDL_ttf, HarfBuzz, Mesa) allocate counts as much as operator new, which goes through malloc.
#include <cstdint>

namespace bench {

/// Heap allocations made so far by this program, on any thread.
uint64_t AllocationCount();
/// Heap allocations made so far on the calling thread.
uint64_t ThreadAllocationCount();

/// With KZ_ALLOC_SITES=1 in the environment, allocations made on this thread while armed are
/// recorded by call stack; PrintAllocationSites writes the most frequent ones to standard error
/// (addresses: resolve them with addr2line -Cfpe <binary>).
void ArmAllocationSites(bool armed);
void PrintAllocationSites(int most = 12);

/// Allocations between two points of one thread, and of the whole process.
struct AllocationSpan {
    uint64_t process0 = AllocationCount(), thread0 = ThreadAllocationCount();
    uint64_t Process() const { return AllocationCount() - process0; }
    uint64_t Thread() const { return ThreadAllocationCount() - thread0; }
};

}  // namespace bench
