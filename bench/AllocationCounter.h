#pragma once
// Every heap allocation of the benchmark program is counted (the replacement operator new lives
// in EngineBench.cpp); benchmarks of other files read the count through this.
#include <cstdint>

namespace bench {

/// Heap allocations made so far by this program.
uint64_t AllocationCount();

}  // namespace bench
