#pragma once

#include <memory>

#include "engine/engine.hpp"
#include "engine/widget.hpp"

namespace lanehold {

class Game;

// The loading screen of the boot: the game's title and emblem, the progress bar with its
// percentage, the step message, the version and, once known, the player id. It covers the
// whole canvas above everything else and takes every touch while shown. It follows the boot
// controller (LCtr) every frame and hides itself for good when the boot hides its box.
class LoadingScreenView {
 public:
  explicit LoadingScreenView(Game& game);
  ~LoadingScreenView();
  LoadingScreenView(const LoadingScreenView&) = delete;
  LoadingScreenView& operator=(const LoadingScreenView&) = delete;

  // Copies the boot's state into the widgets; runs every frame by itself.
  void Refresh();
  bool IsShown() const { return box_->activeSelf(); }

  Widget& box() { return *box_; }
  Widget& barFill() { return *fill_; }

 private:
  void Layout();

  Game& game_;
  std::unique_ptr<Widget> box_;
  Widget* title_ = nullptr;
  Widget* emblem_ = nullptr;
  Widget* track_ = nullptr;
  Widget* fill_ = nullptr;
  Widget* percent_ = nullptr;
  Widget* message_ = nullptr;
  Widget* version_ = nullptr;
  Widget* id_ = nullptr;
};

}  // namespace lanehold
