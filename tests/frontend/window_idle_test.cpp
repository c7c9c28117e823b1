// The window left alone: minimised, hidden or without the focus it keeps the game running at
// its normal pace but draws little or nothing. Window events go in through SDL's queue, as the
// window manager's arrive (the virtual display has no window manager to minimise a window).
// Runs on a display only (ctest's lanehold_window_idle starts one with xvfb-run).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "app/shell/game.hpp"
#include "battle/main_games_ctr.hpp"
#include "common/temp_dir.hpp"
#include "common/test_game_setup.hpp"
#include "frontend/window_session.hpp"

namespace lanehold {
namespace {

class WindowIdle : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("LANEHOLD_WINDOW_SCRIPT") == nullptr) {
      GTEST_SKIP() << "needs a display: ctest runs it as lanehold_window_idle under xvfb-run";
    }
    FrontendOptions options;
    options.game = test::TestGameSetup();
    options.game.dataDir = dir.path();
    session = std::make_unique<WindowSession>(options);
  }

  // Turns of the loop until `done` holds; false when `seconds` of real time pass first.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    const double until = session->SecondsSinceStart() + seconds;
    while (!done()) {
      if (session->SecondsSinceStart() > until || !session->Frame()) return false;
    }
    return true;
  }

  // What a stretch of `seconds` real seconds did.
  struct Stretch {
    double realSeconds = 0;
    double gameSeconds = 0;
    int64_t framesShown = 0;
    int64_t framesComposed = 0;
    int turns = 0;
  };
  Stretch RunFor(double seconds) {
    Stretch s;
    Engine& engine = session->game().engine();
    const double real0 = session->SecondsSinceStart();
    const double game0 = engine.Time();
    const int64_t shown0 = session->FramesShown();
    const int64_t composed0 = shown0 + session->FramesUnchanged();
    while (session->SecondsSinceStart() - real0 < seconds && session->Frame()) ++s.turns;
    s.realSeconds = session->SecondsSinceStart() - real0;
    s.gameSeconds = engine.Time() - game0;
    s.framesShown = session->FramesShown() - shown0;
    s.framesComposed = session->FramesShown() + session->FramesUnchanged() - composed0;
    return s;
  }

  void PushWindowEvent(SDL_WindowEventID event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = session->window().Id();
    e.window.event = static_cast<Uint8>(event);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }

  bool BootToRunningBattle() {
    return RunUntil(
        [&] {
          return session->game().lctr().IsDone() && MainGamesCtr::ins != nullptr &&
                 MainGamesCtr::ins->IsStarted();
        },
        30);
  }

  test::TempDir dir{"lanehold-window-idle"};
  std::unique_ptr<WindowSession> session;
};

TEST_F(WindowIdle, MinimisedTenSecondsTheGameRunsOnAndNothingIsDrawn) {
  ASSERT_TRUE(BootToRunningBattle()) << "the battle did not start";
  const float timeScale = session->game().engine().TimeScale();
  ASSERT_GT(timeScale, 0.0f);
  // In view, frames are shown (a loaded machine's software GL may manage only a few).
  const Stretch shown = RunFor(1);
  EXPECT_GT(shown.framesShown, 3);

  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  RunFor(0.1);  // the event is taken
  ASSERT_EQ(session->window().showing(), SdlWindow::Showing::Hidden);
  const Stretch minimised = RunFor(10);
  EXPECT_LE(minimised.framesShown, 2);
  EXPECT_NEAR(minimised.gameSeconds, minimised.realSeconds * timeScale, 0.5 * timeScale);
  EXPECT_GE(minimised.realSeconds, 10.0);
  // The game was stepped, but the loop slept between steps instead of spinning.
  EXPECT_GT(minimised.turns, 50);
  EXPECT_LT(minimised.turns, 10 / WindowSession::kStepSeconds * 2);
  EXPECT_TRUE(MainGamesCtr::ins->IsStarted());

  // Restored, the window is drawn again at once.
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  const int64_t before = session->FramesShown();
  EXPECT_TRUE(RunUntil([&] { return session->FramesShown() > before; }, 0.5));
}

TEST_F(WindowIdle, UnfocusedDrawsAFewFramesASecondAndHiddenNone) {
  ASSERT_TRUE(BootToRunningBattle()) << "the battle did not start";
  const float timeScale = session->game().engine().TimeScale();

  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  RunFor(0.1);
  ASSERT_EQ(session->window().showing(), SdlWindow::Showing::Unfocused);
  const Stretch unfocused = RunFor(3);
  // A few a second: some, and never more than the unfocused rate.
  EXPECT_GE(unfocused.framesComposed, 3);
  EXPECT_LE(unfocused.framesComposed, 3 * WindowSession::kUnfocusedFramesPerSecond + 2);
  EXPECT_NEAR(unfocused.gameSeconds, unfocused.realSeconds * timeScale, 0.5 * timeScale);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  RunFor(0.1);
  ASSERT_EQ(session->window().showing(), SdlWindow::Showing::Focused);

  // Hidden by the window system itself (an unmapped window).
  SDL_HideWindow(SDL_GetWindowFromID(session->window().Id()));
  ASSERT_TRUE(
      RunUntil([&] { return session->window().showing() == SdlWindow::Showing::Hidden; }, 2));
  const Stretch hidden = RunFor(2);
  EXPECT_EQ(hidden.framesComposed, 0);
  EXPECT_NEAR(hidden.gameSeconds, hidden.realSeconds * timeScale, 0.5 * timeScale);
  SDL_ShowWindow(SDL_GetWindowFromID(session->window().Id()));
  const int64_t before = session->FramesShown();
  EXPECT_TRUE(RunUntil([&] { return session->FramesShown() > before; }, 2));
}

}  // namespace
}  // namespace lanehold
