#pragma once

#include <memory>
#include <vector>

#include "engine/engine.hpp"
#include "engine/signal.hpp"
#include "engine/widget.hpp"
#include "platform/headless/simulated_advert_network.hpp"

namespace lanehold {

// The simulated network's advert as a person watches it: a full-screen "house advert" for the
// game over everything else, with the countdown to its reward and a close button. While the
// count runs the button is a small "Skip" (closing then forfeits the reward); once the reward
// is earned it becomes a large "Close". The state is the network's: this only draws it and
// passes the close on. Hangs under `root`; the root and the network must outlive it.
class AdvertScreen {
 public:
  // Above the popups, the processing overlay and the quick notices; below the loading screen.
  static constexpr int kOrder = 8000;
  // The close button's widget name, for scripted runs.
  static constexpr const char* kCloseButtonName = "AdvertClose";

  AdvertScreen(lanehold::Engine& engine, lanehold::Widget& root,
               lanehold::SimulatedAdvertNetwork& network);
  ~AdvertScreen();
  AdvertScreen(const AdvertScreen&) = delete;
  AdvertScreen& operator=(const AdvertScreen&) = delete;

  const lanehold::Widget& Screen() const { return *screen_; }
  lanehold::Widget& CloseButton() const { return *close_; }
  const lanehold::Widget& Countdown() const { return *countdown_; }

 private:
  void Open(lanehold::SimulatedAdvertNetwork::Kind kind);
  // The countdown and the button follow the network's clock.
  void Refresh();

  lanehold::Engine& engine_;
  lanehold::Widget& root_;
  lanehold::SimulatedAdvertNetwork& network_;
  std::unique_ptr<lanehold::Widget> screen_;
  lanehold::Widget* label_ = nullptr;
  lanehold::Widget* title_ = nullptr;
  lanehold::Widget* pitch_ = nullptr;
  lanehold::Widget* countdown_ = nullptr;
  lanehold::Widget* close_ = nullptr;
  lanehold::UpdateHandle update_;
  std::vector<lanehold::Subscription> listening_;
};

}  // namespace lanehold
