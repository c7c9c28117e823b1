#pragma once

#include <cstdint>

namespace lanehold::bench {

// Number of global operator new calls since the program started. The benchmark binary
// replaces operator new to count them (allocation_counter.cpp).
uint64_t AllocationCount();

}  // namespace lanehold::bench
