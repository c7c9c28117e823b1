#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battle/battle_events.hpp"
#include "battle/battlefield_layout.hpp"
#include "battle/main_games_ctr.hpp"
#include "battle/pool_managers_ctr.hpp"
#include "battle/units/army_troops_ctr.hpp"
#include "battle/units/enemies_ctr.hpp"
#include "common/headless_runtime.hpp"
#include "engine/signal.hpp"
#include "engine/skeleton_data.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/config/game_configs_loader.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"
#include "util/date_time.hpp"

namespace lanehold {

namespace test {

// The battle on its own, built as the Game builds it but with nothing above the battle
// layer: the headless engine and toolbox, the records with the shipped configuration, the
// rules' events, the pools, the skeletons, the battlefield and the battle controller.
//
// SetUp leaves the battlefield ready but empty: the pages are loaded, the slot positions,
// wall and towers prepared and the battle root shown, yet no wave spawns and no troop is
// placed, so a test puts exactly the units it needs where it wants them. The battle's
// sounds and drops are recorded from its events. StartBattle() instead runs the real start:
// the player's troops in their slots and the first wave coming.
struct BattleFixture : ::testing::Test {
  using ArmyTroops = GroupPageDatas::ArmyPages::ArmyTroopsManagers::ArmyTroops;

  BattleFixture() {
    ProgressionEvents::ins = &events;
    DTCtr::SetGC(std::make_unique<ConfigDatas::GameConfigs>(
        LoadGameConfigsFile(LANEHOLD_TEST_ASSETS_DIR "/config/GameConfigs.json")));
    BattleEvents& heard = *BattleEvents::ins;
    listening.push_back(heard.sound.Subscribe([this](SoundId s, float) { sounds.push_back(s); }));
    listening.push_back(heard.drop.Subscribe(
        [this](Currency c, double q, Vector3) { (c == Currency::Gem ? gems : golds) += q; }));
  }
  ~BattleFixture() override {
    if (ProgressionEvents::ins == &events) ProgressionEvents::ins = nullptr;
  }

  // The quiet battlefield (StartBattle replaces it).
  void SetUp() override {
    DTCtr::GD().Ini();
    MainGamesCtr::Ini();
    DTCtr::GD().ReIni();
    battle._box.SetActive(true);
  }

  // The real start of play: troops placed, the first lineup loading. Use on a fresh fixture
  // whose SetUp ran (the pages are loaded once either way).
  static void StartBattle() {
    MainGamesCtr::SetGameActive(true);
    MainGamesCtr::PlayBattle();
  }

  void Step(int frames = 1) { rt.driver.Step(frames); }
  // Whole frames of 1/60 s covering `seconds` of game time at the current speed.
  void RunGameSeconds(double seconds) {
    const double until = rt.engine.Time() + seconds;
    while (rt.engine.Time() < until - 1e-9) rt.driver.Step(1);
  }

  EnemiesCtr* SpawnEnemy(EnemiesType type, Vector2 pos) {
    auto* enemy = PoolManagersCtr::CallObjAs<EnemiesCtr>(PoolType::Enemies, EnemyPoolName(type),
                                                         {pos.x, pos.y, 0}, {1, 1});
    if (enemy != nullptr) enemy->SetLoad(*DTCtr::GC().EnemiesManger.GetEnemies(type));
    return enemy;
  }

  // A troop with a record of its own (not one of the player's troops).
  ArmyTroopsCtr* SpawnTroop(ArmyTroopsType type, Vector2 pos,
                            ArmyTroopsRarity rarity = ArmyTroopsRarity::Common) {
    auto record = std::make_unique<ArmyTroops>();
    record->SetCreate(type, rarity);
    auto* troop = PoolManagersCtr::CallObjAs<ArmyTroopsCtr>(
        PoolType::ArmyTroops, TroopPoolName(type), {pos.x, pos.y, 0}, {1, 1});
    if (troop != nullptr) troop->SetLoad(*record);
    records.push_back(std::move(record));
    return troop;
  }

  static CharManagers& chars() { return MainGamesCtr::GetCharManagers(); }

  // In the Game's order: what owns a node goes before the engine, the units' skeleton data
  // outlives the pools holding them, and the battle goes before the units.
  HeadlessRuntime rt{TicksFromDateTime({2026, 12, 22}, 9, 0, 0)};
  ProgressionEvents events;
  SkeletonLibrary skeletons{LANEHOLD_TEST_ASSETS_DIR "/skeletons"};
  BattlefieldLayout layout =
      LoadBattlefieldLayout(LANEHOLD_TEST_ASSETS_DIR "/layout/battlefield.json");
  DTCtr dt;
  PoolManagersCtr pools{rt.engine};
  MainGamesCtr battle{rt.engine, skeletons, layout, events};
  std::vector<SoundId> sounds;
  double golds = 0;
  double gems = 0;
  std::vector<std::unique_ptr<ArmyTroops>> records;
  // Last, so that nobody records while the battle goes.
  std::vector<Subscription> listening;
};

}  // namespace test

}  // namespace lanehold
