/*
 * Loops on a WindowSession until its Frame() returns false, then prints the run's timings and
 * frame counts. Two flags carry state between turns: the screenshot request only sets one, and the
 * picture is saved once the frame is over; the other keeps the timed close from being requested
 * twice while the loop runs on.
 */
#include "frontend/window_run.hpp"

#include <fmt/format.h>

#include <sys/resource.h>

#include <iostream>

#include "frontend/window_session.hpp"
#include "util/log.hpp"

namespace lanehold {

int RunWindow(const FrontendOptions& options) {
  WindowSession session(options);
  Game& game = session.game();
  bool screenshotWanted = false;
  // Declared after the flag and the session, so it is destroyed before either.
  const Subscription screenshotKey = session.view().screenshotRequested.Subscribe(
      [&screenshotWanted] { screenshotWanted = true; });

  bool closing = false;
  while (session.Frame()) {
    if (options.quitAfterSeconds > 0 && !closing &&
        session.SecondsSinceStart() >= options.quitAfterSeconds) {
      // Closed as the player would close it: through the window's close event.
      session.RequestClose();
      closing = true;
    }
    if (screenshotWanted) {
      screenshotWanted = false;
      const auto file =
          options.game.dataDir / fmt::format("screenshot-{}.png", game.engine().FrameCount());
      log::Attempt("screenshot failed", [&] {
        session.window().SaveScreenshot(file);
        log::Info("screenshot saved to " + file.string());
      });
    }
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // On Linux ru_maxrss counts kilobytes, so 204800 prints as 200.0 MB. A battle time not reached
  // prints as -1.000.
  std::cout << fmt::format(
      "window closed after {} frames, {:.1f} s; first battle frame after {:.3f} s, battle "
      "running after {:.3f} s; peak memory {:.1f} MB; {} frames unchanged and not drawn\n",
      session.FramesShown(), session.SecondsSinceStart(), session.FirstBattleFrameSeconds(),
      session.BattleStartedSeconds(), static_cast<double>(usage.ru_maxrss) / 1024.0,
      session.FramesUnchanged());
  return 0;
}

}  // namespace lanehold
