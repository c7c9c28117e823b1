#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/popups/popup.hpp"
#include "app/shell/game.hpp"
#include "battle/main_games_ctr.hpp"
#include "battle/pool_managers_ctr.hpp"
#include "battle/projectiles/arrow_origins.hpp"
#include "battle/units/army_troops_ctr.hpp"
#include "battle/units/enemies_ctr.hpp"
#include "battle/wall_towers/tower_mangers.hpp"
#include "battle/wall_towers/wall_mangers.hpp"
#include "busy_battle.hpp"
#include "common/temp_dir.hpp"
#include "engine/draw_list.hpp"
#include "frontend/frontend_fonts.hpp"
#include "platform/sdl/render/sdl_offscreen.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "ui/shell/game_view.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"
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

lanehold::GameSetup ScreenSetup() {
  lanehold::GameSetup setup;
  setup.assetsDir = lanehold::kDefaultAssetsDir;
  setup.headlessStartTicks = lanehold::TicksFromDateTime({2026, 12, 22}, 12, 0, 0);
  setup.seed = 11;
  setup.screenWidth = 1080;
  setup.screenHeight = 1920;
  return setup;
}

// A game past its boot, on the battle page, with nothing on top of it.
void BootToBattlePage(lanehold::Game& game) {
  for (int i = 0; i < 3600 && !game.lctr().IsDone(); ++i) game.driver()->Step(1);
  for (int i = 0; i < 8 && POPUP::AnyOpen(); ++i) {
    game.driver()->Step(45);
    POPUP::CloseTop();
  }
  game.driver()->Step(60);
}

// The busiest screen we plan for, drawn by the software renderer at 1080×1920: 200 animated
// stickmen (11 troops in their slots and 189 enemies that cannot die), 100 arrows in flight
// at every moment, the wall and all six towers, and the whole interface of the battle page
// with its bars, tabs and counters. Each iteration plays one frame (not timed) and then
// composes and renders it (timed); the median of those times is the figure that counts.
void BM_BusyBattleFrameSoftware(benchmark::State& state) {
  lanehold::Game game(ScreenSetup());
  lanehold::GameView view(game);
  BootToBattlePage(game);
  lanehold::bench::BusyBattle scene(game, 189, -1.0f, 6.5f);
  for (int i = 0; i < 120; ++i) {
    scene.TopUpArrows();
    game.driver()->Step();
  }

  const lanehold::FrontendFonts fonts = lanehold::FindFrontendFonts({});
  lanehold::SdlOffscreen offscreen(1080, 1920, fonts.regular, fonts.bold);
  lanehold::DrawList list;
  std::vector<double> composeTimes;
  std::vector<double> frameTimes;
  double keptBands = 0;
  for (auto _ : state) {
    scene.TopUpArrows();
    game.driver()->Step();
    const Clock::time_point t0 = Clock::now();
    view.Compose(list);
    const Clock::time_point t1 = Clock::now();
    offscreen.Render(list);
    const Clock::time_point t2 = Clock::now();
    composeTimes.push_back(Seconds(t1 - t0));
    frameTimes.push_back(Seconds(t2 - t0));
    state.SetIterationTime(Seconds(t2 - t0));
    keptBands += offscreen.renderer().KeptBands();
  }
  state.counters["median_ms"] = Median(frameTimes) * 1e3;
  // Bands of 64 rows the renderer left as they were (30 in a frame): the interface that did
  // not change.
  state.counters["kept_bands"] =
      keptBands / static_cast<double>(std::max<size_t>(1, frameTimes.size()));
  state.counters["compose_median_ms"] = Median(composeTimes) * 1e3;
  state.counters["commands"] = static_cast<double>(list.Commands().size());
  state.counters["vertices"] = static_cast<double>(list.Vertices().size());
  double texts = 0;
  for (const auto& c : list.Commands()) texts += c.kind == lanehold::DrawList::Kind::Text ? 1 : 0;
  state.counters["texts"] = texts;
  state.counters["units"] =
      static_cast<double>(MainGamesCtr::GetCharManagers().GetEnemiesLifes().size() +
                          MainGamesCtr::GetCharManagers().GetCountArmyTroops());
}
BENCHMARK(BM_BusyBattleFrameSoftware)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3);

// The drawing alone, for work on the renderer: two consecutive frames of the busy battle,
// composed once, drawn in turn into the same picture (so the bands that change from one to
// the other are drawn each time, as in the game), and then with no band kept. At the full
// canvas size and at the window's default 540×960.
void BM_BusyBattleRenderOnly(benchmark::State& state) {
  lanehold::Game game(ScreenSetup());
  lanehold::GameView view(game);
  BootToBattlePage(game);
  lanehold::bench::BusyBattle scene(game, 189, -1.0f, 6.5f);
  std::array<lanehold::DrawList, 2> frames;
  for (int i = 0; i < 122; ++i) {
    scene.TopUpArrows();
    game.driver()->Step();
    if (i >= 120) view.Compose(frames[static_cast<size_t>(i - 120)]);
  }
  const lanehold::FrontendFonts fonts = lanehold::FindFrontendFonts({});
  lanehold::SdlOffscreen offscreen(static_cast<int>(state.range(0)),
                                   static_cast<int>(state.range(1)), fonts.regular, fonts.bold);
  std::vector<double> times;
  size_t next = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    offscreen.Render(frames[next]);
    times.push_back(Seconds(Clock::now() - t0));
    state.SetIterationTime(times.back());
    next ^= 1;
  }
  state.counters["median_ms"] = Median(times) * 1e3;
  state.counters["kept_bands"] = offscreen.renderer().KeptBands();
  // Every band drawn: what a frame costs when everything on the screen changes.
  std::vector<double> whole;
  for (int i = 0; i < 100; ++i) {
    offscreen.renderer().ForgetFrame();
    const Clock::time_point t0 = Clock::now();
    offscreen.Render(frames[static_cast<size_t>(i % 2)]);
    whole.push_back(Seconds(Clock::now() - t0));
  }
  state.counters["whole_frame_median_ms"] = Median(whole) * 1e3;
}
BENCHMARK(BM_BusyBattleRenderOnly)
    ->Args({1080, 1920})
    ->Args({540, 960})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(2);

// From nothing to the first frame that shows the battle, as the window does it on the
// embedded backend: the game and its view are made, the boot's frames run back to back
// (the window shows its loading screen between bursts of them), and the first frame after
// the loading screen is composed and rendered (the timed figure). Opening the window is not
// included (no display here; it took about 0.13 s under Xvfb). The time until the battle
// runs (0.2 s of game time later, by the game's rule) is reported too.
void BM_StartToFirstBattleFrame(benchmark::State& state) {
  const lanehold::FrontendFonts fonts = lanehold::FindFrontendFonts({});
  for (auto _ : state) {
    lanehold::test::TempDir dir("lanehold-bench-start");
    const Clock::time_point t0 = Clock::now();
    lanehold::GameSetup setup = ScreenSetup();
    setup.headless = false;
    setup.dataDir = dir.path();
    lanehold::Game game(setup);
    lanehold::GameView view(game);
    lanehold::SdlOffscreen offscreen(540, 960, fonts.regular, fonts.bold);
    lanehold::DrawList list;
    Clock::time_point last = Clock::now();
    // The window runs the boot's frames back to back; its first battle frame is the first
    // one after the loading screen has gone.
    while (!game.lctr().IsDone() && Seconds(Clock::now() - t0) < 30) {
      const Clock::time_point now = Clock::now();
      game.engine().Frame(Seconds(now - last));
      last = now;
    }
    game.engine().Frame(Seconds(Clock::now() - last));
    view.Compose(list);
    offscreen.Render(list);
    const double firstFrame = Seconds(Clock::now() - t0);
    state.SetIterationTime(firstFrame);
    // The game starts the battle 0.2 s of game time after its start: frames paced like the
    // display's until then.
    while (!MainGamesCtr::ins->IsStarted() && Seconds(Clock::now() - t0) < 30) {
      const Clock::time_point now = Clock::now();
      game.engine().Frame(Seconds(now - last));
      last = now;
      view.Compose(list);
      offscreen.Render(list);
    }
    state.counters["first_frame_s"] = firstFrame;
    state.counters["battle_running_s"] = Seconds(Clock::now() - t0);
    game.appEvents().DeliverQuit();
  }
}
BENCHMARK(BM_StartToFirstBattleFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

// The windowed game's peak memory: `lanehold` itself on a virtual display for twenty
// seconds of play, as reported by the game when its window closes.
void BM_WindowedGamePeakMemory(benchmark::State& state) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
    state.SkipWithError("xvfb-run is not installed");
    return;
  }
  for (auto _ : state) {
    lanehold::test::TempDir dir("lanehold-bench-window");
    const std::string command =
        "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1024x1280x24' " +
        std::string(LANEHOLD_BENCH_GAME_BINARY) + " --quit-after 20 --data-dir " +
        dir.path().string() + " 2>&1";
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) {
      state.SkipWithError("could not start the game");
      return;
    }
    std::string text;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), out) != nullptr) text += buffer.data();
    pclose(out);
    const size_t at = text.find("peak memory ");
    if (at == std::string::npos) {
      state.SkipWithError(("the game did not report its memory: " + text).c_str());
      return;
    }
    state.counters["peak_mb"] = std::stod(text.substr(at + 12));
  }
}
BENCHMARK(BM_WindowedGamePeakMemory)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

}  // namespace lanehold
