#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "allocation_counter.hpp"
#include "app/shell/game.hpp"
#include "app/shell/m_ctr.hpp"
#include "battle/main_games_ctr.hpp"
#include "battle/pool_managers_ctr.hpp"
#include "battle/projectiles/arrow_origins.hpp"
#include "battle/units/army_troops_ctr.hpp"
#include "battle/units/enemies_ctr.hpp"
#include "battle/wall_towers/tower_mangers.hpp"
#include "battle/wall_towers/wall_mangers.hpp"
#include "busy_battle.hpp"
#include "engine/draw_list.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "ui/views/battlefield_view.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"
#include "version.hpp"

namespace lanehold {

namespace {

// A busy battle on screen: 189 enemies and 11 troops (200 units with their bars and texts),
// the wall and all six towers, 100 arrows in flight (topped up as they land). Enemies cannot
// die, so the scene stays this busy. Warmed up so that the pools, the view's tables and the
// draw list's buffers have reached their peak.
struct BusyScene {
  BusyScene() : game(lanehold::bench::QuietBattleSetup()) {
    lanehold::bench::StartQuietBattle(game);
    battle = std::make_unique<lanehold::bench::BusyBattle>(game, 189, 0.0f, 6.5f);
    camera = &game.camera();
    for (int i = 0; i < 600; ++i) {
      Step();
      Draw();
    }
  }
  void Step() {
    battle->TopUpArrows();
    game.driver()->Step();
  }
  void Draw() {
    list.Clear(camera->canvasWidth, camera->canvasHeight);
    view.Draw(list, *camera);
  }

  lanehold::Game game;
  std::unique_ptr<lanehold::bench::BusyBattle> battle;
  const lanehold::ViewCamera* camera = nullptr;
  lanehold::BattlefieldView view;
  lanehold::DrawList list;
};

void Report(benchmark::State& state, const BusyScene& scene) {
  state.counters["commands"] = static_cast<double>(scene.list.Commands().size());
  state.counters["vertices"] = static_cast<double>(scene.list.Vertices().size());
}

// The draw of a moving battle: the battle advances one frame between the measured draws
// (outside the timing), so poses, bars and trails change as on screen.
void BM_BattlefieldViewBusy(benchmark::State& state) {
  BusyScene scene;
  lanehold::bench::RunFramesCountingAllocations(state, [&] {
    state.PauseTiming();
    scene.Step();
    state.ResumeTiming();
    scene.Draw();
  });
  Report(state, scene);
}
BENCHMARK(BM_BattlefieldViewBusy)->Unit(benchmark::kMicrosecond);

// The same frame drawn again and again: the draw alone, without pausing the timer.
void BM_BattlefieldViewStill(benchmark::State& state) {
  BusyScene scene;
  lanehold::bench::RunFramesCountingAllocations(state, [&] { scene.Draw(); });
  Report(state, scene);
}
BENCHMARK(BM_BattlefieldViewStill)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace lanehold
