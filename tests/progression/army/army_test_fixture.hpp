#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "progression/army/army_unit_hooks.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/config/game_configs_loader.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_hooks.hpp"

namespace lanehold {

namespace test {

// The shipped configuration, fresh game data, and recorders on the hooks the troop rules
// reach out through.
class ArmyFixture : public ::testing::Test {
 protected:
  using Troops = GroupPageDatas::ArmyPages::ArmyTroopsManagers;

  void SetUp() override {
    DTCtr::SetGC(std::make_unique<ConfigDatas::GameConfigs>(
        LoadGameConfigsFile(LANEHOLD_TEST_ASSETS_DIR "/config/GameConfigs.json")));
    hooks.quickNotice = [this](int id, int) { notices.push_back(id); };
    hooks.createGoldsOnScreen = [this](double q) { goldsOnScreen.push_back(q); };
    hooks.addQuestProgress = [this](QuestType t) { quests.push_back(t); };
    ProgressionHooks::ins = &hooks;
    units.createArmyOb = [this](Troops::ArmyTroops& troop, Vector3) {
      ++liveUnits;
      createdFor.push_back(troop.Id);
      return reinterpret_cast<ArmyTroopsCtr*>(&unitTokens[troop.Id % 32]);
    };
    units.destroyArmyOb = [this](ArmyTroopsCtr*, const Troops::ArmyTroops*) { --liveUnits; };
    units.healAllArmyTroops = [this] { ++heals; };
    ArmyUnitHooks::ins = &units;
  }
  void TearDown() override {
    ProgressionHooks::ins = nullptr;
    ArmyUnitHooks::ins = nullptr;
  }

  Troops& troops() { return DTCtr::GD().ArmyPage.ArmyTroopsManager; }
  Troops::SlotManagers& slots() { return troops().SlotManager; }
  // A new game: the page loaded and the slots bound.
  void StartNewGame() {
    DTCtr::GD().ArmyPage.Ini();
    DTCtr::GD().ArmyPage.ReIni();
    slots().Ini();
  }
  // Adds troops until `count` are owned.
  void OwnTroops(int count) {
    while (troops().GetCountTroops() < count)
      troops().SetCreateAArmyTroops(ArmyTroopsType::Archer, ArmyTroopsRarity::Rare);
  }

  DTCtr dt;
  ProgressionHooks hooks;
  ArmyUnitHooks units;
  std::vector<int> notices;
  std::vector<double> goldsOnScreen;
  std::vector<QuestType> quests;
  std::vector<int> createdFor;
  int liveUnits = 0;
  int heals = 0;
  char unitTokens[32] = {};
};

}  // namespace test

}  // namespace lanehold
