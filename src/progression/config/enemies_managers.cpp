/*
 * Works out enemy stats at the moment they are asked for, from the configuration and the player's
 * battle progress, both reached through DTCtr. No result is cached, so the same record gives other
 * values as the stage advances.
 */
#include "progression/config/enemies_managers.hpp"

#include <fmt/format.h>

#include "progression/dt_ctr.hpp"
#include "progression/economy_formulas.hpp"
#include "progression/game_datas.hpp"

namespace lanehold {

namespace ConfigDatas {

using Stats = EnemiesManagers::Enemies::StatsManagers;

float Stats::ValueManagers::GetValueWithX() const {
  return EconomyFormulas::FormulaCalculate3(ValueBase, DTCtr::GC().EnemiesManger.ValueX);
}

float Stats::ValueManagers::GetValueWithY() const {
  return EconomyFormulas::FormulaCalculate3(ValueBase, DTCtr::GC().EnemiesManger.ValueY);
}

double Stats::Value2Managers::GetValue() const {
  const auto& battle = DTCtr::GD().BattlePage;
  return static_cast<double>(battle.GetIncome()) *
         (static_cast<double>(ValueBase) + battle.StageManager.StageCurrent);
}

const Stats* EnemiesManagers::Enemies::GetStats() const {
  // Stage 0 reads Difficulty1. With 5 entries, stage 3 reads Difficulty4 and so does stage 10,
  // because n is capped at 5 - 1 = 4.
  int n = DTCtr::GD().BattlePage.StageManager.StageCurrent + 1;
  const int count = static_cast<int>(UnitStats.size());
  if (n >= count) n = count - 1;
  const auto it = UnitStats.find(fmt::format("Difficulty{0}", n));
  return it == UnitStats.end() ? nullptr : &it->second;
}

EnemiesManagers::Enemies* EnemiesManagers::GetEnemies(EnemiesType type) {
  const auto it = TotalEnemies.find(std::string(lanehold::NameOf(type)));
  if (it == TotalEnemies.end()) return nullptr;
  // This writes into the shared configuration record, not into a copy.
  it->second.SetType(type);
  return &it->second;
}

}  // namespace ConfigDatas

}  // namespace lanehold
