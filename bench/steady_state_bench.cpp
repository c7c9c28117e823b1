#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "allocation_counter.hpp"
#include "app/shell/game.hpp"
#include "battle/countdowns.hpp"
#include "progression/timetask_info.hpp"
#include "util/date_time.hpp"
#include "version.hpp"

namespace lanehold {

namespace {

// A headless game in steady state: state.range(0) looping battle countdowns (0.1 s, so
// several fire every frame at game speed 2) and a dozen per-second tasks that keep running,
// as a dozen running timers would. Reports the heap allocations per frame.
void BM_SteadyStateFrame(benchmark::State& state) {
  lanehold::GameSetup setup;
  setup.assetsDir = lanehold::kDefaultAssetsDir;
  setup.headlessStartTicks = lanehold::TicksFromDateTime({2026, 12, 22}, 12, 0, 0);
  lanehold::Game game(setup);
  lanehold::Engine& engine = game.engine();

  const auto count = static_cast<int>(state.range(0));
  std::vector<std::unique_ptr<lanehold::Node>> hosts;
  std::vector<std::unique_ptr<Countdowns>> countdowns;
  int fired = 0;
  for (int i = 0; i < count; ++i) {
    hosts.push_back(std::make_unique<lanehold::Node>(engine));
    countdowns.push_back(std::make_unique<Countdowns>());
    countdowns.back()->Ini(
        *hosts.back(), 0.1f, [&fired] { ++fired; }, true);
    countdowns.back()->StartCountown();
  }
  int ticks = 0;
  std::vector<std::unique_ptr<TIMETASK_INFO>> tasks;
  for (int i = 0; i < 12; ++i) {
    tasks.push_back(std::make_unique<TIMETASK_INFO>([&ticks] {
      ++ticks;
      return true;
    }));
    MCtr::AddTask(tasks.back().get());
  }
  MCtr::SetPlayGame(true);
  MCtr::SetGameSpeed(2);
  MCtr::StartSystemTime();
  game.driver()->RunRealSeconds(3);

  lanehold::bench::RunFramesCountingAllocations(state, [&] { game.driver()->Step(); });
  state.counters["countdown_calls"] = fired;
  state.counters["task_runs"] = ticks;
  for (auto& task : tasks) MCtr::RemoveTask(task.get());
}
BENCHMARK(BM_SteadyStateFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace lanehold
