/*
 * Measures a battle by reading global progression counters and subtracting marks taken earlier.
 * Start must come first: it sets one group of marks for the running totals and one for the current
 * level, then subscribes to cleared levels. OnLevelCleared turns the differences into a stored
 * result, moves the level marks on and emits the result to listeners. The state hash at the end
 * keeps no marks and reads the live game directly.
 */
#include "frontend/battle_recorder.hpp"

#include <fmt/format.h>

#include <cstring>

#include "battle/main_games_ctr.hpp"
#include "battle/units/army_troops_ctr.hpp"
#include "battle/units/enemies_ctr.hpp"
#include "battle/wall_towers/wall_mangers.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"

namespace lanehold {

namespace {

int64_t KillCount() {
  return DTCtr::GD().Statistical.EnemyKillCount;
}
double GoldTotal() {
  return DTCtr::GD().Gold.TotalGold;
}
int DefeatCount() {
  return MainGamesCtr::ins ? MainGamesCtr::ins->DefeatsSeen() : 0;
}

}  // namespace

void BattleRecorder::Start(double gameTime) {
  startTime_ = gameTime;
  levelKills_ = startKills_ = KillCount();
  levelGold_ = startGold_ = GoldTotal();
  levelDefeats_ = startDefeats_ = DefeatCount();
  levels_.clear();
  // A second Start drops the earlier subscription even when there is no ProgressionEvents to
  // listen to anew.
  listening_.Reset();
  if (ProgressionEvents::ins != nullptr) {
    // The handler holds this recorder's address, so the object must stay where it is while it
    // listens.
    listening_ = ProgressionEvents::ins->levelCleared.Subscribe(
        [this](int stage, int level) { OnLevelCleared(stage, level); });
  }
}

void BattleRecorder::OnLevelCleared(int stage, int level) {
  if (MainGamesCtr::ins == nullptr) return;
  LevelResult r;
  // The signal counts stage and level from 0: stage 0, level 2 is stored as 1-3.
  r.stage = stage + 1;
  r.level = level + 1;
  r.gameSeconds = MainGamesCtr::GetEngine().Time() - startTime_;
  // With 40 kills at the last mark and 67 now, this level brought 27.
  r.kills = KillCount() - levelKills_;
  r.goldEarned = GoldTotal() - levelGold_;
  r.defeats = DefeatCount() - levelDefeats_;
  r.troopsAlive = MainGamesCtr::GetCharManagers().GetCountArmyTroops();
  r.troopsServing = DTCtr::GD().ArmyPage.ArmyTroopsManager.SlotManager.GetCountSlotIsNotEmpty();
  const WallMangers& wall = MainGamesCtr::GetWall();
  r.wallHp = wall.GetIsActive() ? wall._hp : 0;
  // The maximum depends on the wall being unlocked, not standing, so an unlocked wall that is
  // inactive reads 0 out of its full health.
  r.wallHpMax = DTCtr::GD().ArmyPage.ArmyWallManager.IsUnlock ? wall._hpMax : 0;
  levels_.push_back(r);
  // The marks move only after the result has used them; the next level then counts from zero.
  levelKills_ = KillCount();
  levelGold_ = GoldTotal();
  levelDefeats_ = DefeatCount();
  // Listeners get a reference into levels_, which a later push_back may move, so they must copy
  // what they keep.
  levelCleared.Emit(levels_.back());
}

int64_t BattleRecorder::Kills() const {
  return KillCount() - startKills_;
}
double BattleRecorder::GoldEarned() const {
  return GoldTotal() - startGold_;
}
int BattleRecorder::Defeats() const {
  return DefeatCount() - startDefeats_;
}

std::string BattleRecorder::Describe(const LevelResult& r) {
  return fmt::format(
      "level {}-{} cleared at {:.1f} s: {} kills, {:.0f} gold, {} defeats, troops {}/{}, wall "
      "{:.0f}/{:.0f}",
      r.stage, r.level, r.gameSeconds, r.kills, r.goldEarned, r.defeats, r.troopsAlive,
      r.troopsServing, r.wallHp, r.wallHpMax);
}

namespace {

struct Fnv {
  uint64_t h = 1469598103934665603ULL;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
      // Each byte is mixed into the product of those before it, so the order of the Add calls is
      // part of the value.
      h ^= b[i];
      h *= 1099511628211ULL;
    }
  }
  template <class T>
  void Add(T v) {
    // Hashes the raw bytes of the value, so T must have no padding; scalars are passed here.
    Bytes(&v, sizeof v);
  }
};

}  // namespace

uint64_t BattleStateHash() {
  Fnv f;
  const auto& gd = DTCtr::GD();
  const auto& stage = gd.BattlePage.StageManager;
  f.Add(stage.StageCurrent);
  f.Add(stage.LevelCurrent);
  f.Add(stage._waveCurrent);
  f.Add(gd.Gold.GoldValue);
  f.Add(gd.Gold.TotalGold);
  f.Add(gd.Gem.GemValue);
  f.Add(gd.Statistical.EnemyKillCount);
  f.Add(gd.Statistical.DeafeatCount);
  // Without a battle the hash covers progress, purse and statistics only.
  if (MainGamesCtr::ins == nullptr) return f.h;
  for (const auto& [id, enemy] : MainGamesCtr::GetCharManagers().GetEnemiesLifes()) {
    const Vector3 p = enemy->node().position();
    f.Add(static_cast<int>(enemy->GetEnemiesType()));
    f.Add(p.x);
    f.Add(p.y);
    f.Add(enemy->_life._root->_hp);
  }
  for (const auto& [id, unit] : MainGamesCtr::GetCharManagers().GetArmyTroopsLifes()) {
    const Vector3 p = unit->GetPosition();
    f.Add(p.x);
    f.Add(p.y);
    // The tag decides whether the cast to ArmyTroopsCtr holds; units without it add their position
    // alone.
    if (unit->CompareTag(BattleTags::kAllies)) {
      auto* troop = static_cast<ArmyTroopsCtr*>(unit);
      f.Add(static_cast<int>(troop->GetArmyTroopsType()));
      f.Add(troop->_life._root->_hp);
    }
  }
  f.Add(MainGamesCtr::GetWall()._hp);
  return f.h;
}

}  // namespace lanehold
