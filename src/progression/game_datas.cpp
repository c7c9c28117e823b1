/*
 * Implements the currency balances, play-time figures and page set-up of the player's record. Each
 * currency setter runs its signed delta through ApplyDelta before raising CurrencyChanged, so a
 * listener reading the balance finds the new one. Getters round on the way out, and the stored
 * balance keeps its fraction.
 */
#include "progression/game_datas.hpp"

#include "progression/dt_ctr.hpp"
#include "progression/progression_events.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"
#include "util/rounding.hpp"

namespace lanehold {

namespace ClientDatas {

void StatisticalManagers::SetStartTime() {
  // 0 stands for unset, which makes repeated calls harmless.
  if (TimeStart == 0) TimeStart = FScript::GetCurrentTime();
}

std::string StatisticalManagers::GetStartTime() const {
  return lanehold::FormatDate(TimeStart);
}

int StatisticalManagers::GetTotalPlayDays() const {
  // Integer division truncates toward zero: partial days do not count.
  return static_cast<int>((FScript::GetCurrentTime() - TimeStart) / lanehold::kTicksPerDay);
}

namespace {

// The shared change rule of the three currencies: an overdraft empties the balance, and only
// gains count towards the lifetime total.
void ApplyDelta(double& balance, double& total, double delta) {
  // From a balance of 10, +5 gives 15 and raises the total by 5; then -50 gives 0 and leaves the
  // total alone.
  balance += delta;
  if (balance <= 0) balance = 0;
  if (delta > 0) total += delta;
}

}  // namespace

void GoldManagers::SetGold(double delta) {
  ApplyDelta(GoldValue, TotalGold, delta);
  lanehold::ProgressionEvents::CurrencyChanged(lanehold::Currency::Gold);
}

double GoldManagers::GetValueGold() const {
  return lanehold::RoundHalfEven(GoldValue);
}

void GoldManagers::SetGoldTemp(double gold) {
  // The argument is added to the running counter, not assigned. The counter is not among the JSON
  // fields, but the best value is.
  _goldTemp += gold;
  if (_goldTemp > BestGoldOfBattle) BestGoldOfBattle = _goldTemp;
}

void CoinManagers::SetCoin(double delta) {
  ApplyDelta(_coin, TotalCoin, delta);
  lanehold::ProgressionEvents::CurrencyChanged(lanehold::Currency::Coin);
}

double CoinManagers::GetValueCoin() const {
  return lanehold::RoundHalfEven(_coin);
}

void GemManagers::SetGem(double delta) {
  ApplyDelta(GemValue, TotalGem, delta);
  lanehold::ProgressionEvents::CurrencyChanged(lanehold::Currency::Gem);
}

double GemManagers::GetValueGem() const {
  return lanehold::RoundHalfEven(GemValue);
}

void GameDatas::Ini() {
  StorePage.Ini();
  ArmyPage.Ini();
  BattlePage.Ini();
  PrestigePage.Ini();
  LabPage.Ini();
}

void GameDatas::ReIni() {
  // Common takes part only in this pass; Ini has no step for it.
  Common.ReIni();
  StorePage.ReIni();
  ArmyPage.ReIni();
  BattlePage.ReIni();
  PrestigePage.ReIni();
  LabPage.ReIni();
}

}  // namespace ClientDatas

}  // namespace lanehold
