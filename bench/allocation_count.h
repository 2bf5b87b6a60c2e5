// Counting replacements of the global allocation functions, for benchmarks
// whose loops must not allocate. A benchmark program is one source file:
// include this from it (and from nowhere else in the program).
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace zemb::bench {
// Heap allocations made so far by the program.
inline std::atomic<long> gAllocations{0};
}  // namespace zemb::bench

// Kept out of line so that the compiler does not pair an inlined new with free.
__attribute__((noinline)) void* operator new(std::size_t size) {
    zemb::bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }
