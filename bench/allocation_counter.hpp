#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace lanehold::bench {

// Number of global operator new calls since the program started. The benchmark binary
// replaces operator new to count them (allocation_counter.cpp).
uint64_t AllocationCount();

// Runs `frame` once per benchmark iteration and reports the heap allocations per call as the
// counter "allocs_per_frame". Only what happens inside the calls is counted: the benchmark
// library allocates now and then between iterations. Returns the number of calls.
template <class Frame>
int64_t RunFramesCountingAllocations(benchmark::State& state, Frame&& frame) {
  uint64_t inside = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const uint64_t before = AllocationCount();
    frame();
    inside += AllocationCount() - before;
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(inside) / static_cast<double>(frames);
  return frames;
}

}  // namespace lanehold::bench
