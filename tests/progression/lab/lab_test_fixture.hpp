/*
 * Gives each lab test a complete game state and records what the lab publishes. The constructor
 * loads the configuration and subscribes to the events; a test then usually calls NewOpenLab, acts
 * through Slot and Card, and moves time with rt before it reads the recorded lists.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "app/shell/m_ctr.hpp"
#include "common/headless_runtime.hpp"
#include "common/recording_rewarded_adverts.hpp"
#include "engine/signal.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/config/game_configs_loader.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"
#include "util/date_time.hpp"

namespace lanehold {

namespace test {

// The shipped configuration, a fresh game data, the headless clock with the clock controller,
// and what the lab tells the interface and asks of the adverts, recorded. Its real-time
// waits run on the runtime's engine.
class LabTest : public testing::Test {
 protected:
  using LabPages = GroupPageDatas::LabPages;
  using Cards = LabPages::CardManagers::Cards;
  using Slots = LabPages::SlotManagers::Slots;

  LabTest() {
    DTCtr::SetGC(std::make_unique<ConfigDatas::GameConfigs>(
        LoadGameConfigsFile(LANEHOLD_TEST_ASSETS_DIR "/config/GameConfigs.json")));
    ProgressionEvents::ins = &events;
    listening.push_back(events.refresh.Subscribe(
        [this](UiRefresh what, int arg) { refreshes.emplace_back(what, arg); }));
    listening.push_back(
        events.quickNotice.Subscribe([this](int id, int) { notices.push_back(id); }));
    listening.push_back(
        events.tabUnlocked.Subscribe([this](PageTab tab) { unlockEffects.push_back(tab); }));
    listening.push_back(events.wallChanged.Subscribe([this] { ++wallReloads; }));
    listening.push_back(
        events.questProgress.Subscribe([this](QuestType type) { questProgress.push_back(type); }));
  }
  // The events object dies with the fixture, so the global pointer to it is cleared, unless
  // another object has been installed since.
  ~LabTest() override {
    if (ProgressionEvents::ins == &events) ProgressionEvents::ins = nullptr;
  }

  static ClientDatas::GameDatas& GD() { return DTCtr::GD(); }
  // Looked up on each call, so these helpers follow a record newly installed with SetGD, while
  // references kept from before do not.
  static LabPages& Lab() { return DTCtr::GD().LabPage; }
  static Slots& Slot(int i) { return *Lab().SlotManager.GetSlot(i); }
  static Cards& Card(CardLabType type) { return Lab().CardManager.GetCard(type); }

  // An open lab of a new game with the given gems.
  void NewOpenLab(double gems) {
    // Set before Ini, which links a stored research to its card only in an open lab; writing the
    // flag directly also skips the unlock events.
    Lab().IsUnlock = true;
    Lab().Ini();
    GD().Gem.GemValue = gems;
  }
  // Counts since the start of the test, matching both kind and argument, so a test compares with
  // an earlier count to see one action's effect.
  int CountRefresh(UiRefresh what, int arg = 0) const {
    int n = 0;
    for (const auto& r : refreshes) n += (r.first == what && r.second == arg) ? 1 : 0;
    return n;
  }
  void AdvanceDevice(int64_t ticks) { rt.device.Advance(ticks); }

  HeadlessRuntime rt{TicksFromDateTime({2026, 3, 14}, 12, 0, 0)};
  DTCtr dt;
  MCtr mctr{rt.engine};
  ProgressionEvents events;
  RecordingRewardedAdverts adverts;
  bool& advertAvailable = adverts.available;

  std::vector<std::pair<UiRefresh, int>> refreshes;
  std::vector<int> notices;
  std::vector<PageTab> unlockEffects;
  int wallReloads = 0;
  std::vector<QuestType> questProgress;
  std::vector<int>& adRequests = adverts.kinds;
  // Declared last and so destroyed first, while events and the lists the callbacks write to still
  // exist.
  std::vector<Subscription> listening;
};

}  // namespace test

}  // namespace lanehold
