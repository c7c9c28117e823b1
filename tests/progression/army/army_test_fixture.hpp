#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "progression/config/game_configs.hpp"
#include "progression/config/game_configs_loader.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"

namespace lanehold {

namespace test {

// The shipped configuration, fresh game data, and recorders on the events the troop rules
// tell the battle and the interface.
class ArmyFixture : public ::testing::Test {
 protected:
  using Troops = GroupPageDatas::ArmyPages::ArmyTroopsManagers;

  void SetUp() override {
    DTCtr::SetGC(std::make_unique<ConfigDatas::GameConfigs>(
        LoadGameConfigsFile(LANEHOLD_TEST_ASSETS_DIR "/config/GameConfigs.json")));
    ProgressionEvents::ins = &events;
    listen.push_back(events.quickNotice.Subscribe([this](int id, int) { notices.push_back(id); }));
    listen.push_back(
        events.goldPaidOut.Subscribe([this](double q) { goldsOnScreen.push_back(q); }));
    listen.push_back(events.questProgress.Subscribe([this](QuestType t) { quests.push_back(t); }));
    // A stand-in for the battle: every placed troop gets a unit token.
    listen.push_back(events.troopPlaced.Subscribe([this](ProgressionEvents::SlotItem& item) {
      ++liveUnits;
      createdFor.push_back(item._armyTroopsOrigin->Id);
      item._armyOb = reinterpret_cast<ArmyTroopsCtr*>(&unitTokens[item._armyTroopsOrigin->Id % 32]);
    }));
    listen.push_back(events.troopRemoved.Subscribe(
        [this](ArmyTroopsCtr*, const Troops::ArmyTroops*) { --liveUnits; }));
    listen.push_back(events.troopsHealed.Subscribe([this] { ++heals; }));
  }
  void TearDown() override {
    listen.clear();
    ProgressionEvents::ins = nullptr;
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
  ProgressionEvents events;
  std::vector<Subscription> listen;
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
