#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/shell/game.hpp"
#include "battle/battle_hooks.hpp"
#include "battle/main_games_ctr.hpp"
#include "battle/pool_managers_ctr.hpp"
#include "battle/units/army_troops_ctr.hpp"
#include "battle/units/enemies_ctr.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "util/date_time.hpp"

namespace lanehold {

namespace test {

// A headless game whose battlefield stands ready but empty: the pages are loaded, the slot
// positions, wall and towers prepared and the battle root shown, yet no wave spawns and no
// troop is placed, so a test puts exactly the units it needs where it wants them. The
// battle's sounds and pickups are recorded instead of played. StartBattle() instead runs
// the real start: the player's troops in their slots and the first wave coming.
struct BattleFixture : ::testing::Test {
  using ArmyTroops = GroupPageDatas::ArmyPages::ArmyTroopsManagers::ArmyTroops;

  static GameSetup Setup(uint64_t seed) {
    GameSetup setup;
    setup.assetsDir = LANEHOLD_TEST_ASSETS_DIR;
    setup.headlessStartTicks = TicksFromDateTime({2026, 12, 22}, 9, 0, 0);
    setup.boot = false;
    setup.seed = seed;
    return setup;
  }

  explicit BattleFixture(uint64_t seed = 7) : game(Setup(seed)) {
    recorded.isGameActive = [this] { return gameActive; };
    recorded.playSound = [this](SoundId s, float) { sounds.push_back(s); };
    recorded.createGoldsOnScreen = [this](double q, Vector3) { golds += q; };
    recorded.createGemsOnScreen = [this](double q, Vector3) { gems += q; };
    savedHooks = BattleHooks::ins;
    BattleHooks::ins = &recorded;
  }
  ~BattleFixture() override {
    if (BattleHooks::ins == &recorded) BattleHooks::ins = savedHooks;
  }

  // The quiet battlefield (called by SetUp; StartBattle replaces it).
  void SetUp() override {
    DTCtr::GD().Ini();
    MainGamesCtr::Ini();
    DTCtr::GD().ReIni();
    MCtr::SetPlayGame(true);
    game.battle()._box.SetActive(true);
  }

  // The real start of play: troops placed, the first lineup loading. Use on a fresh fixture
  // whose SetUp ran (the pages are loaded once either way).
  void StartBattle() {
    BattleHooks::ins = savedHooks;
    gameActive = true;
    MainGamesCtr::PlayBattle();
  }

  void Step(int frames = 1) { game.driver()->Step(frames); }
  // Whole frames of 1/60 s covering `seconds` of game time at the current speed.
  void RunGameSeconds(double seconds) {
    const double until = game.engine().Time() + seconds;
    while (game.engine().Time() < until - 1e-9) game.driver()->Step(1);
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

  CharManagers& chars() { return MainGamesCtr::GetCharManagers(); }

  Game game;
  BattleHooks recorded;
  BattleHooks* savedHooks = nullptr;
  bool gameActive = true;
  std::vector<SoundId> sounds;
  double golds = 0;
  double gems = 0;
  std::vector<std::unique_ptr<ArmyTroops>> records;
};

}  // namespace test

}  // namespace lanehold
