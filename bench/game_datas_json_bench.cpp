/*
 * Times a GameDatas record turned into JSON text and parsed back, for a default record and a
 * played one, both through the same loop.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "common/sample_game_datas.hpp"
#include "progression/game_datas.hpp"

namespace lanehold {

namespace {

using ClientDatas::GameDatas;

void RoundTrip(benchmark::State& state, const GameDatas& gd) {
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = lanehold::json::ToText(gd);
    auto back = lanehold::json::FromText<GameDatas>(text);
    // Keeps the compiler from dropping the parse, whose result is otherwise unused.
    benchmark::DoNotOptimize(back.Gold.GoldValue);
    bytes = text.size();
  }
  state.counters["json_bytes"] = static_cast<double>(bytes);
}

void BM_GameDatasJsonRoundTripDefault(benchmark::State& state) {
  const GameDatas gd;
  RoundTrip(state, gd);
}
BENCHMARK(BM_GameDatasJsonRoundTripDefault)->Unit(benchmark::kMicrosecond);

void BM_GameDatasJsonRoundTripPlayed(benchmark::State& state) {
  // Built before the timed loop, so making the sample is not measured.
  const GameDatas gd = lanehold::test::MakePlayedGameDatas();
  RoundTrip(state, gd);
}
BENCHMARK(BM_GameDatasJsonRoundTripPlayed)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace lanehold
