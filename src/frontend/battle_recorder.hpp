#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/signal.hpp"

namespace lanehold {

// Writes down every level the running battle clears, as the rules report it: when it was
// cleared, the kills and gold it brought, and what was left standing. Read-only: it changes
// nothing in the game.
class BattleRecorder {
 public:
  struct LevelResult {
    // The level cleared, both counted from 1 as the player reads them ("1-3").
    int stage = 0;
    int level = 0;
    // Game seconds since the recorder started, when the level was cleared.
    double gameSeconds = 0;
    int64_t kills = 0;
    double goldEarned = 0;
    int defeats = 0;
    int troopsAlive = 0;
    int troopsServing = 0;
    double wallHp = 0;
    double wallHpMax = 0;
  };

  // Starts counting from the game's present state and listens to the rules' levelCleared
  // (through ProgressionEvents::ins) until destroyed or started again.
  void Start(double gameTime);

  const std::vector<LevelResult>& Levels() const { return levels_; }
  int64_t Kills() const;
  double GoldEarned() const;
  int Defeats() const;

  // Each level as it is cleared.
  Signal<const LevelResult&> levelCleared;

  // "level 1-3 cleared at 212.4 s: 27 kills, 118 gold, 0 defeats, troops 1/1, wall 0/0"
  static std::string Describe(const LevelResult& r);

 private:
  void OnLevelCleared(int stage, int level);

  double startTime_ = 0;
  int64_t startKills_ = 0;
  double startGold_ = 0;
  int startDefeats_ = 0;
  int64_t levelKills_ = 0;
  double levelGold_ = 0;
  int levelDefeats_ = 0;
  std::vector<LevelResult> levels_;
  Subscription listening_;
};

// A fingerprint of the battle's state: stage counters, purse and statistics, and every living
// unit's kind, position and health in register order. Two runs with the same seed give the
// same value; it is meant for determinism checks, not for storage.
uint64_t BattleStateHash();

}  // namespace lanehold
