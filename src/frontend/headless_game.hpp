#pragma once

#include "app/shell/game.hpp"
#include "ui/shell/ui_ctr.hpp"

namespace lanehold {

// A game without a window, played as a player plays it: the interface is built but never
// drawn, so that rewards fly to their counters and reach the purse when they land, at the
// same moment as in a window. Headless runs, their benchmarks and the determinism test use it.
class HeadlessGame {
 public:
  explicit HeadlessGame(const GameSetup& setup) : game_(setup), ui_(game_) {}

  Game& game() { return game_; }
  Game* operator->() { return &game_; }

 private:
  Game game_;
  UiCtr ui_;
};

}  // namespace lanehold
