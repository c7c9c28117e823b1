#pragma once

#include "app/shell/game.hpp"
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

}  // namespace test

}  // namespace lanehold
