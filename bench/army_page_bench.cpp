#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/popups/popup.hpp"
#include "app/shell/game.hpp"
#include "engine/draw_list.hpp"
#include "frontend/frontend_fonts.hpp"
#include "platform/sdl/render/sdl_offscreen.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"
#include "ui/pages/army_pages.hpp"
#include "ui/shell/game_view.hpp"
#include "ui/shell/ui_ctr.hpp"
#include "util/date_time.hpp"
#include "version.hpp"

namespace lanehold {

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

GameSetup ArmySetup() {
  GameSetup setup;
  setup.assetsDir = kDefaultAssetsDir;
  setup.headlessStartTicks = TicksFromDateTime({2026, 12, 22}, 12, 0, 0);
  setup.seed = 11;
  setup.screenWidth = 1080;
  setup.screenHeight = 1920;
  return setup;
}

// A booted game on the battle page whose player owns 200 troops of every kind and rarity,
// with the Army page and its walls open.
void BootWithArmy(Game& game) {
  for (int i = 0; i < 3600 && !game.lctr().IsDone(); ++i) game.driver()->Step(1);
  for (int i = 0; i < 8 && POPUP::AnyOpen(); ++i) {
    game.driver()->Step(45);
    POPUP::CloseTop();
  }
  game.driver()->Step(60);
  auto& army = DTCtr::GD().ArmyPage;
  army.CheckSetUnlock(true);
  army.ArmyWallManager.CheckSetUnlock(true);
  auto& troops = army.ArmyTroopsManager;
  for (int i = troops.GetCountTroops(); i < 200; ++i) {
    troops.SetCreateAArmyTroops(static_cast<ArmyTroopsType>(i % 7),
                                static_cast<ArmyTroopsRarity>((i / 7) % 5));
  }
  ProgressionEvents::Refresh(UiRefresh::TroopList);
}

// Opening the Army page with 200 owned troops: the tab press with a troop list to rebuild
// (as after a summon), then its first frame composed and drawn by the software renderer at
// 1080×1920. Between iterations the Battle page is shown again (not timed).
void BM_ArmyPageOpenFirstFrame(benchmark::State& state) {
  Game game(ArmySetup());
  GameView view(game);
  BootWithArmy(game);
  const FrontendFonts fonts = FindFrontendFonts({});
  SdlOffscreen offscreen(1080, 1920, fonts.regular, fonts.bold);
  DrawList list;
  std::vector<double> times;
  std::vector<double> openTimes;
  std::vector<double> composeTimes;
  for (auto _ : state) {
    view.PressTab(2);
    game.driver()->Step(2);
    ProgressionEvents::Refresh(UiRefresh::TroopList);
    offscreen.Render(list);
    const Clock::time_point t0 = Clock::now();
    UiCtr::UiBottom_().TabManager_().BtSetChangeTab(TabType::ArmyTab);
    const Clock::time_point t1 = Clock::now();
    view.Compose(list);
    const Clock::time_point tc = Clock::now();
    offscreen.Render(list);
    const Clock::time_point t2 = Clock::now();
    openTimes.push_back(Seconds(t1 - t0));
    composeTimes.push_back(Seconds(tc - t1));
    times.push_back(Seconds(t2 - t0));
    state.SetIterationTime(Seconds(t2 - t0));
  }
  const auto& page = UiCtr::UiBottom_().PageManager_().ArmyPage_();
  state.counters["median_ms"] = Median(times) * 1e3;
  state.counters["open_median_ms"] = Median(openTimes) * 1e3;
  state.counters["compose_median_ms"] = Median(composeTimes) * 1e3;
  state.counters["rows"] = static_cast<double>(
      page._boxMainManager._pageTroopsManager._boxTroopsListManager.ShownCount());
  state.counters["commands"] = static_cast<double>(list.Commands().size());
}
BENCHMARK(BM_ArmyPageOpenFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

// Scrolling the open Army page with 200 troops up and down its whole list, one frame per
// step of 60 canvas units: the frame played, composed and drawn (software, 1080×1920).
void BM_ArmyPageScrollFrame(benchmark::State& state) {
  Game game(ArmySetup());
  GameView view(game);
  BootWithArmy(game);
  UiCtr::UiBottom_().TabManager_().BtSetChangeTab(TabType::ArmyTab);
  game.driver()->Step(30);
  auto& page = UiCtr::UiBottom_().PageManager_().ArmyPage_();
  const FrontendFonts fonts = FindFrontendFonts({});
  SdlOffscreen offscreen(1080, 1920, fonts.regular, fonts.bold);
  DrawList list;
  std::vector<double> times;
  float step = 60;
  for (auto _ : state) {
    const float before = page.ScrollOffset();
    const Clock::time_point t0 = Clock::now();
    page.ScrollBy(step);
    game.driver()->Step();
    view.Compose(list);
    offscreen.Render(list);
    const Clock::time_point t1 = Clock::now();
    if (page.ScrollOffset() == before) step = -step;
    times.push_back(Seconds(t1 - t0));
    state.SetIterationTime(Seconds(t1 - t0));
  }
  state.counters["median_ms"] = Median(times) * 1e3;
  state.counters["commands"] = static_cast<double>(list.Commands().size());
}
BENCHMARK(BM_ArmyPageScrollFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

}  // namespace

}  // namespace lanehold
