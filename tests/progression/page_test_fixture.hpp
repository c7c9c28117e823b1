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
#include "progression/progression_hooks.hpp"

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

  int CountRefresh(UiRefresh what, int arg = 0) const {
    int n = 0;
    for (const auto& r : refreshes) n += (r.first == what && r.second == arg) ? 1 : 0;
    return n;
  }
};

// A fresh game data and the shipped configuration, the headless clock and random service,
// and recording hooks in place of the interface, battle and clock controller.
class PageTest : public testing::Test {
 protected:
  PageTest() {
    DTCtr::SetGC(std::make_unique<ConfigDatas::GameConfigs>(
        LoadGameConfigsFile(LANEHOLD_TEST_ASSETS_DIR "/config/GameConfigs.json")));
    hooks.refresh = [this](UiRefresh what, int arg) { rec.refreshes.emplace_back(what, arg); };
    hooks.unlockEffectAtTab = [this](PageTab tab) { rec.unlockEffects.push_back(tab); };
    hooks.checkUnlockFunctions = [this](bool force) { rec.sweeps.push_back(force); };
    hooks.setGameSpeed = [this](float speed) { rec.speeds.push_back(speed); };
    hooks.endBattle = [this](bool force) { rec.battleEnds.push_back(force); };
    hooks.trackPassStage = [this](int stage) { rec.passedStages.push_back(stage); };
    hooks.addQuestProgress = [this](QuestType type) { rec.questProgress.push_back(type); };
    ProgressionHooks::ins = &hooks;
  }
  ~PageTest() override { ProgressionHooks::ins = nullptr; }

  static ClientDatas::GameDatas& GD() { return DTCtr::GD(); }
  static ConfigDatas::GameConfigs& GC() { return DTCtr::GC(); }
  static void SetProgress(int stageCurrent, int levelCurrent) {
    GD().BattlePage.StageManager.StageCurrent = stageCurrent;
    GD().BattlePage.StageManager.LevelCurrent = levelCurrent;
  }

  HeadlessRuntime rt;
  DTCtr dt;
  ProgressionHooks hooks;
  RecordedHooks rec;
};

}  // namespace test

}  // namespace lanehold
