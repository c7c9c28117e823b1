#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/shell/game.hpp"
#include "frontend/auto_upgrader.hpp"
#include "frontend/battle_recorder.hpp"

namespace lanehold {

// A run of the game without a window: the boot runs through its loading steps as at a real
// start (files, language table, backend), then the game runs for a while at a game speed and
// saves as it quits.
struct HeadlessRunOptions {
  // The game to start (assets, data folder, seed, backend, network, link, screen); the run
  // makes it headless on a calendar that starts now.
  GameSetup game;
  // Real seconds the whole run lasts (boot included); used when gameMinutes is negative.
  double realSeconds = 60;
  // Game minutes after the boot; 0 ends the run right after it.
  double gameMinutes = -1;
  float gameSpeed = 1;
  // Each boot line as it happens (step messages, the id line); may be empty.
  std::function<void(std::string_view line)> onBootLine;
  // Play as a simple player would: the battle upgrades, summons, troop slots, the wall and
  // towers, research and prestige (AutoUpgrader).
  bool autoUpgrade = false;
  // Each level as it is cleared during the game minutes.
  std::function<void(const BattleRecorder::LevelResult& level)> onLevel;
};

struct HeadlessRunReport {
  int64_t frames = 0;
  double gameSeconds = 0;
  double realSeconds = 0;
  // Saves by the auto-save schedule; the save at the quit is not counted.
  int autoSaves = 0;
  // What the player would be told about damaged files, in the player's language.
  std::vector<std::string> notices;

  // The boot: every line it showed, in order; the frames it took; whether it ended.
  std::vector<std::string> bootLines;
  int64_t bootFrames = 0;
  bool bootDone = false;
  int bootProgress = 0;
  // "online", "offline" (the backend did not answer in time) or "none".
  std::string backendState;
  std::string playerId;
  std::string deepLinkQuery;
  float layoutFlag = 1;
  double gold = 0;
  int stage = 0;
  int level = 0;

  // The battle during the game minutes: every cleared level, and the totals.
  std::vector<BattleRecorder::LevelResult> levels;
  int64_t kills = 0;
  double goldEarned = 0;
  int defeats = 0;
  int upgradesBought = 0;
  // The army during the game minutes: what the automatic player did, and the end state.
  AutoUpgrader::Counts autoPlayer;
  int64_t troopsSummoned = 0;
  int64_t paidSummons = 0;
  int summonLevel = 0;
  int troopsOwned = 0;
  int slotsOpen = 0;
  int towersBuilt = 0;
  // The lab during the game minutes: researches completed, and at the end the bought slots
  // and every card above level 0 with its level.
  int64_t researchesDone = 0;
  int labSlotsOpen = 0;
  std::vector<std::pair<std::string, int>> cardLevels;
  // The prestiges of the automatic player, in order; the prestige level and income at the end.
  std::vector<AutoUpgrader::Prestige> prestiges;
  int prestigeLevel = 1;
  float income = 1;
  // BattleStateHash() at the end of the game minutes.
  uint64_t battleHash = 0;
};

class Game;

// One frame of a headless boot. The backend answers from its worker thread in wall-clock
// time while headless frames run far faster than that, so a frame spent on a backend step
// is followed by a millisecond's pause, or the boot would count its wait for the backend as
// expired before any answer could arrive.
void StepHeadlessBootFrame(Game& game);

// Throws what the set-up throws (unreadable settings or shipped configuration, a data folder
// that cannot be created, an unusable backend address); a save that fails during the run is
// logged and the run goes on.
HeadlessRunReport RunHeadless(const HeadlessRunOptions& options);

// The report's battle summary as one JSON document.
std::string BattleSummaryJson(const HeadlessRunReport& report, float gameSpeed, uint64_t seed);

}  // namespace lanehold
