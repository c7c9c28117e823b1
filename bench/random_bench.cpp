/*
 * Times single NextDouble calls on one generator, seeded with 7 before the timed loop.
 */
#include <benchmark/benchmark.h>

#include "engine/random.hpp"

namespace lanehold {

static void BM_RandomNextDouble(benchmark::State& state) {
  lanehold::Random random(7);
  for (auto _ : state) benchmark::DoNotOptimize(random.NextDouble());
}
BENCHMARK(BM_RandomNextDouble);

}  // namespace lanehold
