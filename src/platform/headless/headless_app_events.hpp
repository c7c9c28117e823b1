#pragma once

#include "platform/app_events.hpp"

namespace lanehold {

// App events from calls: tests and headless runs deliver them by hand, in whatever order a
// platform might.
class HeadlessAppEvents final : public AppEventSource {
 public:
  void LoseFocus() { DeliverFocus(false); }
  void GainFocus() { DeliverFocus(true); }
  void Pause() { DeliverPause(true); }
  void Resume() { DeliverPause(false); }
  void Quit() { DeliverQuit(); }

  // The usual phone trip: focus goes first, then the app is paused; on the way back it is
  // resumed, then focused.
  void GoToBackground() {
    LoseFocus();
    Pause();
  }
  void ReturnToForeground() {
    Resume();
    GainFocus();
  }
};

}  // namespace lanehold
