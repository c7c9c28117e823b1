// The windowed game as a player leaves it running: the CPU time of the whole game process
// (every thread, user and system) over a fixed stretch of wall time, and its peak resident
// memory (VmHWM), on a virtual display. Each benchmark starts this program again under
// xvfb-run as a probe (`--probe MODE SECONDS`), which plays the real window session and
// prints its figures, so that each figure is one fresh process's own.
//
// Modes: busy (the busiest battle we plan for, 540x960, frames capped at 60) and minimised
// (the same battle with the window minimised).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sys/resource.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "app/popups/popup.hpp"
#include "app/shell/game.hpp"
#include "battle/main_games_ctr.hpp"
#include "busy_battle.hpp"
#include "common/temp_dir.hpp"
#include "frontend/window_session.hpp"
#include "util/date_time.hpp"
#include "version.hpp"

namespace lanehold {

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// VmHWM of this process, in MB.
double PeakMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

void RunFor(WindowSession& session, double seconds, bench::BusyBattle* scene) {
  const Clock::time_point until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(seconds));
  while (Clock::now() < until) {
    if (scene != nullptr) scene->TopUpArrows();
    if (!session.Frame()) return;
  }
}

int Probe(const std::string& mode, double seconds) {
  test::TempDir dir("lanehold-bench-window");
  FrontendOptions options;
  options.game.assetsDir = kDefaultAssetsDir;
  options.game.dataDir = dir.path();
  options.game.seed = 11;
  options.game.consentAnswer = true;
  options.frameRateCap = 60;
  WindowSession session(options);
  Game& game = session.game();
  const Clock::time_point bootLimit = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < bootLimit && !(game.lctr().IsDone() && MainGamesCtr::ins != nullptr &&
                                       MainGamesCtr::ins->IsStarted())) {
    if (!session.Frame()) return 1;
  }
  if (!game.lctr().IsDone()) {
    std::cerr << "the boot did not finish\n";
    return 1;
  }
  for (int i = 0; i < 8 && POPUP::AnyOpen(); ++i) {
    RunFor(session, 0.8, nullptr);
    POPUP::CloseTop();
  }
  bench::BusyBattle scene(game, 189, -1.0f, 6.5f);
  RunFor(session, 2, &scene);
  if (mode == "minimised") {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = session.window().Id();
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&e);
    RunFor(session, 1, &scene);
  }
  const int64_t frames0 = session.FramesShown();
  const int64_t unchanged0 = session.FramesUnchanged();
  const WindowSession::Costs costs0 = session.costs();
  const uint64_t textRenders0 = session.window().renderer().TextRenders();
  const double cpu0 = CpuSeconds();
  const Clock::time_point wall0 = Clock::now();
  RunFor(session, seconds, &scene);
  const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
  const double cpu = CpuSeconds() - cpu0;
  // The split, in percent of a core like the whole: the game's steps, composing, comparing
  // with the frame shown last, drawing and showing; the rest is the loop, the waits and the
  // other threads (sound).
  const WindowSession::Costs& costs = session.costs();
  const auto part = [&](double now, double before) { return 100.0 * (now - before) / wall; };
  std::cout << fmt::format(
      "probe cpu_percent={:.2f} frames_per_second={:.2f} unchanged_per_second={:.2f} "
      "peak_mb={:.1f} software={} step_percent={:.2f} compose_percent={:.2f} "
      "compare_percent={:.2f} present_percent={:.2f} cached_texts={} "
      "text_renders_per_second={:.1f}\n",
      100.0 * cpu / wall, static_cast<double>(session.FramesShown() - frames0) / wall,
      static_cast<double>(session.FramesUnchanged() - unchanged0) / wall, PeakMegabytes(),
      session.window().IsSoftwareRenderer() ? 1 : 0, part(costs.step, costs0.step),
      part(costs.compose, costs0.compose), part(costs.compare, costs0.compare),
      part(costs.present, costs0.present), session.window().renderer().CachedTexts(),
      static_cast<double>(session.window().renderer().TextRenders() - textRenders0) / wall);
  return 0;
}

// Runs a probe under a virtual display and reads its figures into the benchmark's counters.
void RunProbe(benchmark::State& state, const std::string& mode, bool software) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
    state.SkipWithError("xvfb-run is not installed");
    return;
  }
  for (auto _ : state) {
    const std::string command = std::string("SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ") +
                                (software ? "LANEHOLD_SOFTWARE_RENDER=1 " : "") +
                                "xvfb-run -a -s '-screen 0 1024x1280x24' " +
                                std::filesystem::read_symlink("/proc/self/exe").string() +
                                " --probe " + mode + " 10 2>&1";
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) {
      state.SkipWithError("could not start the probe");
      return;
    }
    std::string text;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), out) != nullptr) text += buffer.data();
    pclose(out);
    const size_t at = text.find("probe ");
    if (at == std::string::npos) {
      state.SkipWithError(("the probe gave no figures: " + text).c_str());
      return;
    }
    for (const char* name : {"cpu_percent", "frames_per_second", "unchanged_per_second", "peak_mb",
                             "software", "step_percent", "compose_percent", "compare_percent",
                             "present_percent", "cached_texts", "text_renders_per_second"}) {
      const size_t p = text.find(std::string(name) + "=", at);
      if (p != std::string::npos) {
        state.counters[name] = std::stod(text.substr(p + std::string(name).size() + 1));
      }
    }
  }
}

// Targets: at most 25 % of a core busy, 3 % minimised; peak under 100 MB in software, under
// 150 MB on the accelerated renderer.
void BM_WindowBusyBattleSoftware(benchmark::State& state) {
  RunProbe(state, "busy", true);
}
void BM_WindowMinimisedSoftware(benchmark::State& state) {
  RunProbe(state, "minimised", true);
}
void BM_WindowBusyBattleAccelerated(benchmark::State& state) {
  RunProbe(state, "busy", false);
}
BENCHMARK(BM_WindowBusyBattleSoftware)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_WindowMinimisedSoftware)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_WindowBusyBattleAccelerated)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

}  // namespace lanehold

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--probe") {
    try {
      return lanehold::Probe(argv[2], std::stod(argv[3]));
    } catch (const std::exception& e) {
      std::cerr << "probe: " << e.what() << "\n";
      return 1;
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
