#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "app/shell/game.hpp"
#include "engine/draw_list.hpp"
#include "frontend/frontend_options.hpp"
#include "platform/sdl/sdl_window.hpp"
#include "ui/shell/game_view.hpp"

namespace lanehold {

// The game in a window: the SDL window, a Game on the window's services (sound, links,
// clipboard, desktop notifications, and a quit that closes the window) and the view that
// draws it and takes its input. Frame() runs one shown frame; the window front end loops on
// it, and a scripted run drives it the same way, its taps queued as SDL mouse events.
class WindowSession {
 public:
  using Clock = std::chrono::steady_clock;

  // Throws with a message when no window can be opened.
  explicit WindowSession(const FrontendOptions& options);
  ~WindowSession();
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;

  // Takes the window's events, runs the engine for the real time gone by (back to back while
  // the loading screen shows) and shows the frame. False once the window has closed.
  bool Frame();
  // Closes the window as its close button does (the next Frame sees it).
  void RequestClose();

  Game& game() { return *game_; }
  GameView& view() { return *view_; }
  SdlWindow& window() { return window_; }
  int64_t FramesShown() const { return frames_; }
  // Seconds from the start to the first frame that showed the battle screen (the loading
  // screen gone) and to the first with the battle running; negative until then.
  double FirstBattleFrameSeconds() const { return firstBattleFrame_; }
  double BattleStartedSeconds() const { return battleStarted_; }
  double SecondsSinceStart() const;

 private:
  Clock::time_point start_;
  SdlWindow window_;
  bool closeAsked_ = false;
  std::unique_ptr<Game> game_;
  std::unique_ptr<GameView> view_;
  Subscription quit_;
  DrawList list_;
  Clock::time_point last_;
  double firstBattleFrame_ = -1;
  double battleStarted_ = -1;
  int64_t frames_ = 0;
  bool quitDelivered_ = false;
};

}  // namespace lanehold
