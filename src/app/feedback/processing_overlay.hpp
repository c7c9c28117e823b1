#pragma once

#include <memory>

#include "engine/engine.hpp"
#include "engine/widget.hpp"

namespace lanehold {

// The look of the processing overlay: a dim layer over the whole game, popups included, with a
// spinner turning in real time (the game under it is paused). It blocks the pointer while it
// shows. Hangs under `root`, which must outlive it.
class ProcessingOverlay {
 public:
  // Above the popups and their pickups, below the quick notices.
  static constexpr int kOrder = 6900;
  // Turns per real second.
  static constexpr float kTurnsPerSecond = 1.2f;

  ProcessingOverlay(lanehold::Engine& engine, lanehold::Widget& root);
  ~ProcessingOverlay();
  ProcessingOverlay(const ProcessingOverlay&) = delete;
  ProcessingOverlay& operator=(const ProcessingOverlay&) = delete;

  void SetShow(bool isShow);
  const lanehold::Widget& Panel() const { return *panel_; }
  const lanehold::Widget& Spinner() const { return *spinner_; }

 private:
  lanehold::Engine& engine_;
  lanehold::Widget& root_;
  std::unique_ptr<lanehold::Widget> panel_;
  lanehold::Widget* spinner_ = nullptr;
};

}  // namespace lanehold
