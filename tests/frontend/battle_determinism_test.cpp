#include <gtest/gtest.h>

#include <cstdint>

#include "frontend/auto_upgrader.hpp"
#include "frontend/battle_recorder.hpp"
#include "frontend/headless_game.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "util/date_time.hpp"

namespace lanehold {

namespace {

struct Outcome {
  uint64_t hash = 0;
  int levelsCleared = 0;
  int64_t kills = 0;
};

// A fresh game played headless for six game minutes with the upgrades bought as a simple
// player would, from the real start of play, as a headless run plays it (the rewards fly to
// their counters before they pay).
Outcome PlaySeeded(uint64_t seed) {
  GameSetup setup;
  setup.assetsDir = LANEHOLD_TEST_ASSETS_DIR;
  setup.headlessStartTicks = TicksFromDateTime({2026, 12, 22}, 9, 0, 0);
  setup.boot = false;
  setup.seed = seed;
  HeadlessGame headless(setup);
  Game& game = headless.game();
  game.gctr().StartGame();
  BattleRecorder recorder;
  recorder.Start(game.engine().Time());
  AutoUpgrader upgrader;
  for (int frame = 0; frame < 6 * 60 * 60; ++frame) {
    game.driver()->Step();
    upgrader.AfterFrame(game.engine().Time());
  }
  return {BattleStateHash(), static_cast<int>(recorder.Levels().size()), recorder.Kills()};
}

TEST(BattleDeterminism, ASeededBattleEndsInTheSameStateEveryTime) {
  const Outcome a = PlaySeeded(5);
  const Outcome b = PlaySeeded(5);
  const Outcome c = PlaySeeded(6);
  // Several levels were fought, not an idle field.
  EXPECT_GE(a.levelsCleared, 3);
  EXPECT_GT(a.kills, 40);
  EXPECT_EQ(a.hash, b.hash);
  EXPECT_EQ(a.kills, b.kills);
  EXPECT_NE(a.hash, c.hash);
  // The fingerprint of this scenario with the shipped configuration, layout and rules. A
  // change here means the battle plays differently: if that was meant (a rule or a tuning
  // change), record the new value.
  EXPECT_EQ(a.hash, 0x33f269db13ae5504ull) << std::hex << a.hash;
}

}  // namespace

}  // namespace lanehold
