/*
 * Sets up what the page tests run on: game data, the shipped configuration and an event hub whose
 * signals end up in plain vectors. A test calls the page rules, the rules publish through
 * ProgressionEvents::ins, and the lambdas subscribed in the constructor append what they hear to
 * rec for the test to compare. Game data and configuration are reached through DTCtr's static
 * accessors, so a test edits the same objects the rules read.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "common/headless_runtime.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/config/game_configs_loader.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"

namespace lanehold {

namespace test {

// What the page rules asked of the rest of the game, in order.
struct RecordedHooks {
  std::vector<std::pair<UiRefresh, int>> refreshes;
  std::vector<PageTab> unlockEffects;
  std::vector<bool> sweeps;
  std::vector<float> speeds;
  std::vector<bool> battleEnds;
  std::vector<int> passedStages;
  std::vector<QuestType> questProgress;

  // Kind and argument must both match, so a TabNotice sent with 3 is not counted when 0 is asked
  // for.
  int CountRefresh(UiRefresh what, int arg = 0) const {
    int n = 0;
    for (const auto& r : refreshes) n += (r.first == what && r.second == arg) ? 1 : 0;
    return n;
  }
};

// A fresh game data and the shipped configuration, the headless clock and random service,
// and recorders listening to the rules' events in place of the interface, battle and clock
// controller.
class PageTest : public testing::Test {
 protected:
  PageTest() {
    DTCtr::SetGC(std::make_unique<ConfigDatas::GameConfigs>(
        LoadGameConfigsFile(LANEHOLD_TEST_ASSETS_DIR "/config/GameConfigs.json")));
    ProgressionEvents::ins = &events;
    listen.push_back(events.refresh.Subscribe(
        [this](UiRefresh what, int arg) { rec.refreshes.emplace_back(what, arg); }));
    listen.push_back(
        events.tabUnlocked.Subscribe([this](PageTab tab) { rec.unlockEffects.push_back(tab); }));
    listen.push_back(
        events.unlockSweepRequested.Subscribe([this](bool force) { rec.sweeps.push_back(force); }));
    listen.push_back(
        events.gameSpeedChosen.Subscribe([this](float speed) { rec.speeds.push_back(speed); }));
    listen.push_back(events.battleEndRequested.Subscribe(
        [this](bool force) { rec.battleEnds.push_back(force); }));
    listen.push_back(
        events.stagePassed.Subscribe([this](int stage) { rec.passedStages.push_back(stage); }));
    listen.push_back(events.questProgress.Subscribe(
        [this](QuestType type) { rec.questProgress.push_back(type); }));
  }
  // The hub is a member of this fixture, so the global pointer is cleared before the hub is
  // destroyed.
  ~PageTest() override { ProgressionEvents::ins = nullptr; }

  static ClientDatas::GameDatas& GD() { return DTCtr::GD(); }
  static ConfigDatas::GameConfigs& GC() { return DTCtr::GC(); }
  // Both numbers count from 0: SetProgress(0, 1) puts the run on stage 1 level 2.
  static void SetProgress(int stageCurrent, int levelCurrent) {
    GD().BattlePage.StageManager.StageCurrent = stageCurrent;
    GD().BattlePage.StageManager.LevelCurrent = levelCurrent;
  }

  // Members are destroyed in reverse order, so the subscriptions in listen go before rec, which
  // their lambdas write to, and before events.
  HeadlessRuntime rt;
  DTCtr dt;
  ProgressionEvents events;
  RecordedHooks rec;
  std::vector<Subscription> listen;
};

}  // namespace test

}  // namespace lanehold
