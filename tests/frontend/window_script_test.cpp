// The window played by a script: every tap goes in as an SDL mouse event, the queue a
// player's mouse fills, and the game answers it as it would a person. Runs on a display
// only (ctest's lanehold_window_script starts one with xvfb-run); elsewhere it is skipped.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "app/feedback/advert_screen.hpp"
#include "app/popups/p_setting_ctr.hpp"
#include "app/popups/popup.hpp"
#include "app/shell/game.hpp"
#include "common/temp_dir.hpp"
#include "common/test_game_setup.hpp"
#include "frontend/widget_click.hpp"
#include "frontend/window_session.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/rewarded_adverts.hpp"

namespace lanehold {
namespace {

class WindowScript : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("LANEHOLD_WINDOW_SCRIPT") == nullptr) {
      GTEST_SKIP() << "needs a display: ctest runs it as lanehold_window_script under xvfb-run";
    }
    FrontendOptions options;
    options.game = test::TestGameSetup();
    options.game.dataDir = dir.path();
    options.game.watchedAdverts = true;
    session = std::make_unique<WindowSession>(options);
  }

  // Shown frames until `done` holds; false when `seconds` of real time pass first.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    const double until = session->SecondsSinceStart() + seconds;
    while (!done()) {
      if (session->SecondsSinceStart() > until || !session->Frame()) return false;
    }
    return true;
  }
  void RunFor(double seconds) {
    RunUntil([] { return false; }, seconds);
  }

  void PushButton(Uint32 type, Vector2 at) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = 0;
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<Sint32>(at.x);
    e.button.y = static_cast<Sint32>(at.y);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // A click on the widget's centre, as the mouse would make it.
  void Tap(const char* name) {
    Widget* widget = FindActiveWidget(session->game().uiRoot(), name);
    ASSERT_NE(widget, nullptr) << name << " is not on screen";
    const Vector2 at = session->window().WindowPoint(widget->CanvasCentre());
    PushButton(SDL_MOUSEBUTTONDOWN, at);
    PushButton(SDL_MOUSEBUTTONUP, at);
    RunFor(0.1);
  }
  void PressEscape() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_ESCAPE;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    RunFor(0.1);
  }

  test::TempDir dir{"lanehold-window-script"};
  std::unique_ptr<WindowSession> session;
};

TEST_F(WindowScript, SettingsTurnTheMusicOffAndAWatchedAdvertPaysItsFeature) {
  Game& game = session->game();
  ASSERT_TRUE(RunUntil([&] { return game.lctr().IsDone(); }, 30)) << "the boot did not finish";
  // What the first launch opens on top (the consent question, the change log) is answered
  // or closed first.
  for (int i = 0; i < 6 && POPUP::AnyOpen(); ++i) {
    RunFor(0.8);
    if (FindActiveWidget(game.uiRoot(), "_btAccept") != nullptr) {
      Tap("_btAccept");
    } else {
      PressEscape();
    }
  }
  RunFor(0.8);
  ASSERT_FALSE(POPUP::AnyOpen());

  // The gear opens the settings; the music switch turns the music off at once.
  ASSERT_TRUE(DTCtr::GS().IsOnMusic);
  Tap("Setting");
  ASSERT_TRUE(RunUntil([] { return PSettingCtr::ins->IsClosable(); }, 3))
      << "the settings did not open";
  Tap("_btMusic");
  EXPECT_FALSE(DTCtr::GS().IsOnMusic);
  EXPECT_TRUE(game.audioDevice().IsMusicMuted());
  Tap("_btSettingBack");
  ASSERT_TRUE(RunUntil([] { return !PSettingCtr::ins->IsOpen(); }, 3))
      << "the settings did not close";

  // A feature of the test's own asks for a rewarded advert and is paid once it was watched
  // to its end and closed.
  int paid = 0;
  int released = 0;
  const Subscription feature = RewardedAdverts::Handle(RewardedAdverts::kFreeGems, [&](bool check) {
    if (check) {
      ++paid;
    } else {
      ++released;
    }
  });
  ASSERT_TRUE(RewardedAdverts::Request(RewardedAdverts::kFreeGems));
  ASSERT_TRUE(RunUntil([&] { return game.simulatedAdverts().IsShowing(); }, 3))
      << "no advert came on screen";
  ASSERT_TRUE(RunUntil([&] { return game.simulatedAdverts().IsRewardEarned(); }, 15))
      << "the advert's countdown did not end";
  EXPECT_EQ(paid, 0) << "paid before the viewer closed the advert";
  Tap(AdvertScreen::kCloseButtonName);
  ASSERT_TRUE(RunUntil([&] { return paid > 0; }, 5)) << "the reward never arrived";
  RunFor(0.5);
  EXPECT_EQ(paid, 1);
  EXPECT_FALSE(game.simulatedAdverts().IsShowing());
  // The music stays off after the advert's own mute is lifted.
  EXPECT_TRUE(game.audioDevice().IsMusicMuted());

  session->RequestClose();
  EXPECT_FALSE(RunUntil([] { return false; }, 5));
}

}  // namespace
}  // namespace lanehold
