#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "allocation_counter.hpp"
#include "app/shell/game.hpp"
#include "battle/main_games_ctr.hpp"
#include "battle/pool_managers_ctr.hpp"
#include "battle/projectiles/arrow_origins.hpp"
#include "battle/units/army_troops_ctr.hpp"
#include "battle/units/enemies_ctr.hpp"
#include "battle/wall_towers/tower_mangers.hpp"
#include "battle/wall_towers/wall_mangers.hpp"
#include "busy_battle.hpp"
#include "frontend/headless_game.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"
#include "version.hpp"

namespace lanehold {

namespace {

// The busiest battle we plan for: 500 living enemies pressing on 11 troops, the wall and all
// six towers firing, and 100 arrows in flight at every moment (topped up as they land, with
// the calls a shooter makes). Enemies cannot die and troops hardly, so the scene stays this
// busy for the whole measurement. Reports the allocations per frame once every pool has
// reached its peak.
void BM_BattleFrameBusy(benchmark::State& state) {
  lanehold::Game game(lanehold::bench::QuietBattleSetup());
  lanehold::bench::StartQuietBattle(game);
  lanehold::bench::BusyBattle scene(game, 500, 2.0f, 8.0f);
  // Let every pool and list reach its peak: the enemies' own arrows come and go with the
  // fights, so run until the arrow pool has not grown for a while.
  const auto arrowCopies = [&] {
    return game.pools().GetPools(PoolType::Common)->Find(PoolObjName::C_ArrowCommon)->_ob.size();
  };
  size_t copies = arrowCopies();
  for (int i = 0, stable = 0; i < 30000 && stable < 3600; ++i, ++stable) {
    scene.TopUpArrows();
    game.driver()->Step();
    if (arrowCopies() != copies) {
      copies = arrowCopies();
      stable = 0;
    }
  }
  lanehold::bench::RunFramesCountingAllocations(state, [&] {
    scene.TopUpArrows();
    game.driver()->Step();
  });
  // A new peak of arrows in flight during the measurement adds pool copies (and their
  // allocations); this tells them apart from allocations in the frame itself.
  state.counters["arrow_copies_made"] = static_cast<double>(arrowCopies() - copies);
  state.counters["enemies"] =
      static_cast<double>(MainGamesCtr::GetCharManagers().GetEnemiesLifes().size());
  state.counters["troops"] = MainGamesCtr::GetCharManagers().GetCountArmyTroops();
  state.counters["arrows"] = static_cast<double>(scene.ArrowCount());
}
BENCHMARK(BM_BattleFrameBusy)->Unit(benchmark::kMicrosecond);

// Headless play of the first levels as they are configured, at game speed 1, from a fresh
// game played as a headless run plays it (the rewards fly): how many game seconds one real
// second simulates.
void BM_HeadlessLevelPlay(benchmark::State& state) {
  lanehold::HeadlessGame headless(lanehold::bench::QuietBattleSetup());
  lanehold::Game& game = headless.game();
  game.gctr().StartGame();
  game.driver()->Step(12);
  int64_t frames = 0;
  for (auto _ : state) {
    game.driver()->Step(60);
    frames += 60;
  }
  state.counters["game_s_per_real_s"] =
      benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsRate);
  state.counters["level"] = DTCtr::GD().BattlePage.StageManager.LevelCurrent + 1;
}
BENCHMARK(BM_HeadlessLevelPlay)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

}  // namespace lanehold
