#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/shell/game.hpp"
#include "online/playfab_ctr.hpp"
#include "util/date_time.hpp"

namespace lanehold {

namespace test {

// A headless game as the tests build it: the shipped assets, the calendar at a fixed
// morning, no data folder (nothing is read or written), the boot on.
inline GameSetup TestGameSetup() {
  GameSetup setup;
  setup.assetsDir = LANEHOLD_TEST_ASSETS_DIR;
  setup.headlessStartTicks = TicksFromDateTime({2026, 12, 22}, 9, 0, 0);
  return setup;
}

// Steps the game's boot to its end, one frame at a time, each frame after the backend has
// answered: so the boot takes the same frames of game time on every run, and a loaded machine
// cannot outrun the backend's worker. False when the boot did not end.
inline bool FinishBoot(Game& game) {
  for (int i = 0; i < 5000 && !game.lctr().IsDone(); ++i) {
    if (game.playfab()) game.playfab()->Client().WaitIdle();
    game.driver()->Step(1);
  }
  return game.lctr().IsDone();
}

// A game booted on the setup and run past the delayed half of the start (the clock and the
// unlock sweep run).
inline std::unique_ptr<Game> BootGame(const GameSetup& setup) {
  auto game = std::make_unique<Game>(setup);
  EXPECT_TRUE(FinishBoot(*game));
  game->driver()->Step(30);
  return game;
}

}  // namespace test

}  // namespace lanehold
