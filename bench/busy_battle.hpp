#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "app/shell/game.hpp"
#include "app/shell/m_ctr.hpp"
#include "battle/main_games_ctr.hpp"
#include "battle/pool_managers_ctr.hpp"
#include "battle/projectiles/arrow_origins.hpp"
#include "battle/units/army_troops_ctr.hpp"
#include "battle/units/enemies_ctr.hpp"
#include "battle/wall_towers/tower_mangers.hpp"
#include "battle/wall_towers/wall_mangers.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"
#include "version.hpp"

namespace lanehold {

namespace bench {

// A game for the battle benchmarks: the shipped assets, a fixed calendar and seed, no boot.
inline GameSetup QuietBattleSetup() {
  GameSetup setup;
  setup.assetsDir = kDefaultAssetsDir;
  setup.headlessStartTicks = TicksFromDateTime({2026, 12, 22}, 12, 0, 0);
  setup.boot = false;
  setup.seed = 11;
  return setup;
}

// The battle controller of a game made without the boot, started on a quiet battlefield.
inline void StartQuietBattle(Game& game) {
  auto& gd = DTCtr::GD();
  gd.Ini();
  MainGamesCtr::Ini();
  gd.ReIni();
  MCtr::SetPlayGame(true);
  game.battle()._box.SetActive(true);
}

// The busiest battle we plan for, on a game whose battle controller runs: the wall and all
// six towers firing, 11 troops in their slots that hardly die, `enemyCount` enemies spread
// over [minX, maxX] that cannot die, and 100 arrows in flight whenever TopUpArrows is called
// (topped up as they land, with the calls a shooter makes). So the scene stays this busy.
class BusyBattle {
 public:
  using ArmyTroops = GroupPageDatas::ArmyPages::ArmyTroopsManagers::ArmyTroops;
  static constexpr int kArrowsInFlight = 100;

  BusyBattle(Game& game, int enemyCount, float minX, float maxX) : game_(game) {
    auto& gd = DTCtr::GD();
    gd.ArmyPage.IsUnlock = true;
    gd.ArmyPage.ArmyWallManager.IsUnlock = true;
    for (auto& wall : gd.ArmyPage.ArmyWallManager.TotalArmyWall) wall->IsUnlock = true;
    gd.BattlePage.UpgradeManager.Health.Level = 5000;
    MainGamesCtr::GetWall().SetLoad();
    MainGamesCtr::GetTowers().SetLoad();
    const std::vector<Vector2> slots = game.layout().AllSlots();
    // Every troop kind in turn, then every enemy kind but the boss.
    constexpr auto kTroops = AllValues<ArmyTroopsType>();
    constexpr auto kEnemies = AllValues<EnemiesType>();
    for (size_t i = 0; i < slots.size(); ++i) {
      const ArmyTroopsType kind = kTroops[i % kTroops.size()];
      auto record = std::make_unique<ArmyTroops>();
      record->SetCreate(kind, ArmyTroopsRarity::Common);
      const Vector2 p = slots[i];
      auto* troop = PoolManagersCtr::CallObjAs<ArmyTroopsCtr>(
          PoolType::ArmyTroops, TroopPoolName(kind), {p.x, p.y, 0}, {1, 1});
      troop->SetLoad(*record);
      records_.push_back(std::move(record));
    }
    Random& rand = FScript::Rand();
    for (int i = 0; i < enemyCount; ++i) {
      const EnemiesType type = kEnemies[static_cast<size_t>(i) % (kEnemies.size() - 1)];
      auto* enemy = PoolManagersCtr::CallObjAs<EnemiesCtr>(
          PoolType::Enemies, EnemyPoolName(type),
          {rand.Range(minX, maxX), rand.Range(0.2f, 2.8f), 0}, {1, 1});
      enemy->SetLoad(*DTCtr::GC().EnemiesManger.GetEnemies(type));
      enemy->_life._root->_hp = enemy->_life._root->_hpMax = 1e15;
      enemies_.push_back(enemy);
    }
  }

  void TopUpArrows() {
    int flying = 0;
    for (ArrowOrigins* a : arrows_) flying += a->node().activeSelf() ? 1 : 0;
    for (; flying < kArrowsInFlight; ++flying) {
      auto* arrow = PoolManagersCtr::CallObjAs<ArrowOrigins>(
          PoolType::Common, PoolObjName::C_ArrowCommon, {-4.8f, 1.5f, 0}, {1, 1});
      arrow->SetLoad(ArrowType::ArrowTowerArrow, &game_.battle()._box, 1,
                     enemies_[nextTarget_++ % enemies_.size()], 0.5f);
      if (std::find(arrows_.begin(), arrows_.end(), arrow) == arrows_.end()) {
        arrows_.push_back(arrow);
      }
    }
  }

  // Arrow copies this scene has used so far.
  size_t ArrowCount() const { return arrows_.size(); }

 private:
  Game& game_;
  std::vector<std::unique_ptr<ArmyTroops>> records_;
  std::vector<EnemiesCtr*> enemies_;
  std::vector<ArrowOrigins*> arrows_;
  size_t nextTarget_ = 0;
};

}  // namespace bench

}  // namespace lanehold
