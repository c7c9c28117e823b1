#include <benchmark/benchmark.h>

#include "platform/headless/manual_device_clock.hpp"
#include "util/f_script.hpp"

namespace lanehold {

// Every visible number goes through FormatNumber on every refresh: the target is at least
// five million calls per second on one core.
static void BM_FormatNumber(benchmark::State& state) {
  lanehold::ManualDeviceClock clock;
  FScript script(clock, 1, ".");
  const double values[] = {0,      7,      12.3456, 999.99,  1234,   15678,
                           999999, 1.23e8, 4.5e9,   7.25e12, 2.5e15, 3.3e40};
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FScript::FormatNumber(values[i], 3, -1));
    i = (i + 1) % std::size(values);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatNumber);

}  // namespace lanehold
