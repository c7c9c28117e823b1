#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace lanehold {

namespace bench {

// Runs read(random) for each iteration, stops with an error at the first answer other than
// 200, and reports the median and 99th percentile in milliseconds.
template <typename Read>
void TimeReads(benchmark::State& state, Read read) {
  std::mt19937 random(5);
  std::vector<double> millis;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    const int status = read(random);
    millis.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
            .count());
    if (status != 200) {
      state.SkipWithError(("status " + std::to_string(status)).c_str());
      break;
    }
  }
  if (millis.empty()) return;
  std::sort(millis.begin(), millis.end());
  state.counters["median_ms"] = millis[millis.size() / 2];
  state.counters["p99_ms"] = millis[millis.size() * 99 / 100];
}

}  // namespace bench

}  // namespace lanehold
