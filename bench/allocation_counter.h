#pragma once
// Counts every heap allocation of a benchmark program, for the "allocs/frame" figures:
// the program's global operator new is replaced by one that counts. Include this in
// exactly one source of a program (each bench_*.cpp is a program of its own).
//
//   const long long before = allocationCount();
//   for (auto _ : state) engine.step();
//   state.counters["allocs/frame"] = perIteration(allocationCount() - before, state);

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace duskfall::bench {

inline std::atomic<long long> allocations{0};

/// Heap allocations so far.
inline long long allocationCount() { return allocations.load(std::memory_order_relaxed); }

/// A count spread over the benchmark's iterations.
inline double perIteration(long long count, const benchmark::State& state) {
    return static_cast<double>(count) / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}

}  // namespace duskfall::bench

// GCC pairs an inlined operator delete with the library's operator new and warns of a
// mismatch that is not there: both sides are these.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    duskfall::bench::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
