#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "app/shell/m_ctr.hpp"
#include "common/headless_runtime.hpp"
#include "engine/node.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/config/game_configs_loader.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/lab/lab_services.hpp"
#include "progression/progression_hooks.hpp"
#include "util/date_time.hpp"

namespace lanehold {

namespace test {

// The shipped configuration, a fresh game data, the headless clock with the clock controller,
// and recording hooks for what the lab asks of the interface, the adverts and the delays.
class LabTest : public testing::Test {
 protected:
  using LabPages = GroupPageDatas::LabPages;
  using Cards = LabPages::CardManagers::Cards;
  using Slots = LabPages::SlotManagers::Slots;

  LabTest() {
    DTCtr::SetGC(std::make_unique<ConfigDatas::GameConfigs>(
        LoadGameConfigsFile(LANEHOLD_TEST_ASSETS_DIR "/config/GameConfigs.json")));
    hooks.refresh = [this](UiRefresh what, int arg) { refreshes.emplace_back(what, arg); };
    hooks.quickNotice = [this](int id, int) { notices.push_back(id); };
    hooks.unlockEffectAtTab = [this](PageTab tab) { unlockEffects.push_back(tab); };
    hooks.reloadBattleWall = [this] { ++wallReloads; };
    hooks.addQuestProgress = [this](QuestType type) { questProgress.push_back(type); };
    ProgressionHooks::ins = &hooks;
    services.delayRealSeconds = [this](float seconds, std::function<void()> action) {
      rt.engine.DelayedCall(host, seconds, TimeKind::Real, std::move(action));
    };
    services.requestRewardedAd = [this](int kind) {
      adRequests.push_back(kind);
      return advertAvailable;
    };
    LabServices::ins = &services;
  }
  ~LabTest() override {
    LabServices::ins = nullptr;
    ProgressionHooks::ins = nullptr;
  }

  static ClientDatas::GameDatas& GD() { return DTCtr::GD(); }
  static LabPages& Lab() { return DTCtr::GD().LabPage; }
  static Slots& Slot(int i) { return *Lab().SlotManager.GetSlot(i); }
  static Cards& Card(CardLabType type) { return Lab().CardManager.GetCard(type); }

  // An open lab of a new game with the given gems.
  void NewOpenLab(double gems) {
    Lab().IsUnlock = true;
    Lab().Ini();
    GD().Gem.GemValue = gems;
  }
  int CountRefresh(UiRefresh what, int arg = 0) const {
    int n = 0;
    for (const auto& r : refreshes) n += (r.first == what && r.second == arg) ? 1 : 0;
    return n;
  }
  void AdvanceDevice(int64_t ticks) { rt.device.Advance(ticks); }

  HeadlessRuntime rt{TicksFromDateTime({2026, 3, 14}, 12, 0, 0)};
  Node host{rt.engine, "lab delays"};
  DTCtr dt;
  MCtr mctr{rt.engine};
  ProgressionHooks hooks;
  LabServices services;
  bool advertAvailable = true;

  std::vector<std::pair<UiRefresh, int>> refreshes;
  std::vector<int> notices;
  std::vector<PageTab> unlockEffects;
  int wallReloads = 0;
  std::vector<QuestType> questProgress;
  std::vector<int> adRequests;
};

}  // namespace test

}  // namespace lanehold
