// Include once in a benchmark program: every heap allocation of the program is counted in
// gAllocations, so a loop can tell its own (read the count before and after).
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace entourage::bench {
inline std::atomic<long> gAllocations{0};
}  // namespace entourage::bench

// The replacement pair is malloc and free underneath, which the compiler cannot see.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  entourage::bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
