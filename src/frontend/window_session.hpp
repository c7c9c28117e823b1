#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "app/shell/game.hpp"
#include "engine/draw_list.hpp"
#include "frontend/drawing_digest.hpp"
#include "frontend/frontend_options.hpp"
#include "platform/sdl/sdl_window.hpp"
#include "ui/shell/game_view.hpp"

namespace lanehold {

// The game in a window: the SDL window, a Game on the window's services (sound, links,
// clipboard, desktop notifications, and a quit that closes the window) and the view that
// draws it and takes its input. Frame() runs one turn of the loop; the window front end loops
// on it, and a scripted run drives it the same way, its taps queued as SDL mouse events.
//
// The game always runs for the real time gone by; what is drawn depends on what the player
// sees. With the focus, frames are composed at the frame rate cap (the --fps option, else the
// window settings file's, else the display's refresh rate) and shown only when their drawing
// differs from the frame shown last (or the window lost its picture). Without the focus, a
// few frames a second; minimised or hidden, none, the game stepped every kStepSeconds.
class WindowSession {
 public:
  using Clock = std::chrono::steady_clock;
  // Frames composed per second while another window has the focus.
  static constexpr int kUnfocusedFramesPerSecond = 4;
  // The longest the game waits between two steps while nothing is drawn (below the engine's
  // cut of a frame's time, so no game time is lost).
  static constexpr double kStepSeconds = 0.05;

  // Throws with a message when no window can be opened.
  explicit WindowSession(const FrontendOptions& options);
  ~WindowSession();
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;

  // Takes the window's events, runs the engine for the real time gone by (back to back while
  // the loading screen shows), composes and shows the frame when one is due and changed, and
  // waits for the next one's time. False once the window has closed.
  bool Frame();
  // Closes the window as its close button does (the next Frame sees it).
  void RequestClose();

  Game& game() { return *game_; }
  GameView& view() { return *view_; }
  SdlWindow& window() { return window_; }
  // The processor time this thread spent, since the start, on each part of the loop: running
  // the engine, composing frames, comparing them with the frame shown last, and drawing and
  // showing them (for the benchmarks' split of a frame's cost).
  struct Costs {
    double step = 0;
    double compose = 0;
    double compare = 0;
    double present = 0;
  };
  const Costs& costs() const { return costs_; }
  // Frames drawn and shown; frames composed but not shown, their drawing unchanged.
  int64_t FramesShown() const { return frames_; }
  int64_t FramesUnchanged() const { return unchanged_; }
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
  // Composes the next frame and shows it unless it draws what the one shown last drew; true
  // when it was shown.
  bool ComposeAndShow();
  // Waits until `until`, or less when not drawing at every frame and an event arrives.
  void WaitUntil(Clock::time_point until, bool wakeOnEvent);

  Subscription quit_;
  // The frame being composed, which is the one shown until it is shown anew; what the one
  // shown last drew.
  DrawList list_;
  DrawingDigest digest_;
  int frameRateCap_ = SdlWindow::kFramesPerSecond;
  // The display's vsync paces Present at the cap.
  bool pacedByDisplay_ = false;
  SdlWindow::Showing showing_ = SdlWindow::Showing::Focused;
  Clock::time_point nextCompose_;
  Clock::time_point last_;
  double firstBattleFrame_ = -1;
  double battleStarted_ = -1;
  int64_t frames_ = 0;
  int64_t unchanged_ = 0;
  Costs costs_;
  bool quitDelivered_ = false;
};

}  // namespace lanehold
