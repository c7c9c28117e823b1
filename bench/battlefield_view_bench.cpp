#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "allocation_counter.hpp"
#include "app/game.hpp"
#include "app/m_ctr.hpp"
#include "battle/army_troops_ctr.hpp"
#include "battle/arrow_origins.hpp"
#include "battle/enemies_ctr.hpp"
#include "battle/main_games_ctr.hpp"
#include "battle/pool_managers_ctr.hpp"
#include "battle/tower_mangers.hpp"
#include "battle/wall_mangers.hpp"
#include "platform/draw_list.hpp"
#include "state/dt_ctr.hpp"
#include "state/game_configs.hpp"
#include "state/game_datas.hpp"
#include "ui/battlefield_view.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"
#include "version.hpp"

namespace {

using ArmyTroops = GroupPageDatas::ArmyPages::ArmyTroopsManagers::ArmyTroops;

lanehold::GameSetup Setup() {
  lanehold::GameSetup setup;
  setup.assetsDir = lanehold::kDefaultAssetsDir;
  setup.headlessStartTicks = lanehold::TicksFromDateTime({2026, 12, 22}, 12, 0, 0);
  setup.boot = false;
  setup.seed = 11;
  return setup;
}

// A busy battle on screen: 189 enemies and 11 troops (200 units with their bars and texts),
// the wall and all six towers, 100 arrows in flight (topped up as they land). Enemies cannot
// die, so the scene stays this busy. Warmed up so that the pools, the view's tables and the
// draw list's buffers have reached their peak.
struct BusyScene {
  BusyScene() : game(Setup()) {
    auto& gd = DTCtr::GD();
    gd.Ini();
    MainGamesCtr::Ini();
    gd.ReIni();
    MCtr::SetPlayGame(true);
    game.battle()._box.SetActive(true);
    gd.ArmyPage.IsUnlock = true;
    gd.ArmyPage.ArmyWallManager.IsUnlock = true;
    for (auto& wall : gd.ArmyPage.ArmyWallManager.TotalArmyWall) wall->IsUnlock = true;
    gd.BattlePage.UpgradeManager.Health.Level = 5000;
    MainGamesCtr::GetWall().SetLoad();
    MainGamesCtr::GetTowers().SetLoad();
    const std::vector<lanehold::Vector2> slots = game.layout().AllSlots();
    for (int i = 0; i < 11; ++i) {
      auto record = std::make_unique<ArmyTroops>();
      record->SetCreate(static_cast<ArmyTroopsType>(i % 7), ArmyTroopsRarity::Common);
      const lanehold::Vector2 p = slots[static_cast<size_t>(i)];
      auto* troop = PoolManagersCtr::CallObjAs<ArmyTroopsCtr>(
          PoolType::ArmyTroops, static_cast<PoolObjName>(1001 + i % 7), {p.x, p.y, 0}, {1, 1});
      troop->SetLoad(*record);
      records.push_back(std::move(record));
    }
    lanehold::Random& rand = FScript::Rand();
    for (int i = 0; i < 189; ++i) {
      const auto type = static_cast<EnemiesType>(1 + i % 7);
      auto* enemy = PoolManagersCtr::CallObjAs<EnemiesCtr>(
          PoolType::Enemies, static_cast<PoolObjName>(10000 + static_cast<int>(type)),
          {rand.Range(0.0f, 6.5f), rand.Range(0.2f, 2.8f), 0}, {1, 1});
      enemy->SetLoad(*DTCtr::GC().EnemiesManger.GetEnemies(type));
      enemy->_life._root->_hp = enemy->_life._root->_hpMax = 1e15;
      enemies.push_back(enemy);
    }
    camera = &game.camera();
    for (int i = 0; i < 600; ++i) {
      Step();
      Draw();
    }
  }
  void Step() {
    int flying = 0;
    for (ArrowOrigins* a : arrows) flying += a->node().activeSelf() ? 1 : 0;
    for (; flying < 100; ++flying) {
      auto* arrow = PoolManagersCtr::CallObjAs<ArrowOrigins>(
          PoolType::Common, PoolObjName::C_ArrowCommon, {-4.8f, 1.5f, 0}, {1, 1});
      arrow->SetLoad(ArrowType::ArrowTowerArrow, &game.battle()._box, 1,
                     enemies[nextTarget++ % enemies.size()], 0.5f);
      bool known = false;
      for (ArrowOrigins* a : arrows) known = known || a == arrow;
      if (!known) arrows.push_back(arrow);
    }
    game.driver()->Step();
  }
  void Draw() {
    list.Clear(camera->canvasWidth, camera->canvasHeight);
    view.Draw(list, *camera);
  }

  lanehold::Game game;
  std::vector<std::unique_ptr<ArmyTroops>> records;
  std::vector<EnemiesCtr*> enemies;
  std::vector<ArrowOrigins*> arrows;
  size_t nextTarget = 0;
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
