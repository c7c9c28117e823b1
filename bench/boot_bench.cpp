// A cold start on a fresh data folder with the embedded backend: from building the game to
// the first battle frame (the frame after the start's delayed second half).
#include <benchmark/benchmark.h>

#include "app/shell/game.hpp"
#include "common/temp_dir.hpp"
#include "platform/system/data_dir.hpp"
#include "util/date_time.hpp"
#include "version.hpp"

namespace lanehold {

namespace {

void BM_BootToFirstBattleFrame(benchmark::State& state) {
  int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto tmp = std::make_unique<lanehold::test::TempDir>("lanehold-boot-bench");
    state.ResumeTiming();
    lanehold::GameSetup setup;
    setup.assetsDir = lanehold::kDefaultAssetsDir;
    setup.dataDir = tmp->path();
    setup.headlessStartTicks = lanehold::TicksFromDateTime({2026, 12, 22}, 9, 0, 0);
    // Frames here run far faster than the backend's worker answers: let the boot wait.
    setup.backendOptions.bootWaitSeconds = 1e6f;
    {
      lanehold::Game game(setup);
      auto& g = game.gctr();
      while (!g.IsStarted() || g.IsDelayLoadPending()) game.driver()->Step(1);
      game.driver()->Step(1);
      frames = game.driver()->FramesRun();
      benchmark::DoNotOptimize(frames);
    }
    state.PauseTiming();
    tmp.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_BootToFirstBattleFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

}  // namespace lanehold
