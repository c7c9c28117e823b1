#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace lanehold::bench {

// Number of global operator new calls since the program started. The benchmark binary
// replaces operator new to count them (allocation_counter.cpp).
uint64_t AllocationCount();

// Runs `frame` once per benchmark iteration and reports the heap allocations per call as the
// counter "allocs_per_frame". Returns the number of calls.
template <class Frame>
int64_t RunFramesCountingAllocations(benchmark::State& state, Frame&& frame) {
  const uint64_t before = AllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    frame();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(AllocationCount() - before) / static_cast<double>(frames);
  return frames;
}

}  // namespace lanehold::bench
