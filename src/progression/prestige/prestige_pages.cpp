#include "progression/prestige/prestige_pages.hpp"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"
#include "util/f_script.hpp"
#include "util/game_string_tables.hpp"
#include "util/log.hpp"
#include "util/table_text_format.hpp"

namespace lanehold {

namespace GroupPageDatas {

namespace {

// The least gain of a level-up, at the threshold itself.
constexpr float kGainAtThreshold = 0.2f;
// The gain grows by a tenth of every stage past the threshold.
constexpr float kStagesPerGain = 10.0f;

int64_t BaseStage() {
  return DTCtr::GC().PrestigePage.PassStageToUnlock.Stage;
}

std::string IncomeText(float income) {
  return fmt::format(fmt::runtime(GameStringTables::strCommons["x{0}"]),
                     FScript::FormatNumber(static_cast<double>(income)));
}

}  // namespace

void PrestigePages::Ini() {
  if (Level < 1) {
    lanehold::log::Warning("saved prestige level " + std::to_string(Level) +
                           " is below 1; set to 1");
    Level = 1;
  }
  // The income only grows from 1, and it multiplies every gold drop.
  if (!std::isfinite(Income) || Income < 1) {
    lanehold::log::Warning("saved prestige income " + std::to_string(Income) +
                           " is not a multiplier of 1 or more; set to 1");
    Income = 1;
  }
}

const UnlockConditions_0* PrestigePages::GetUnlockConditions() const {
  return &DTCtr::GC().PrestigePage.PassStageToUnlock;
}

void PrestigePages::CheckShowRedNoti(bool isBtClick) {
  if (!IsUnlock) return;
  if (isBtClick) _isShowRedNoti = false;
  lanehold::ProgressionEvents::Refresh(lanehold::UiRefresh::TabNotice,
                                       static_cast<int>(lanehold::PageTab::Prestige));
}

void PrestigePages::CallBackWhenUnclok() {
  lanehold::ProgressionEvents::TabUnlocked(lanehold::PageTab::Prestige);
}

float PrestigePages::GetBestStage() const {
  const auto& stage = DTCtr::GD().BattlePage.StageManager;
  return static_cast<float>(stage.LevelCurrent) / 10.0f +
         static_cast<float>(stage.StageCurrent + 1);
}

int64_t PrestigePages::GetPassStage() const {
  return BaseStage() + Level;
}

bool PrestigePages::CheckIsCanUpgrade() const {
  return GetBestStage() >= static_cast<float>(GetPassStage());
}

float PrestigePages::GetGain() const {
  return (GetBestStage() - static_cast<float>(GetPassStage())) / kStagesPerGain + kGainAtThreshold;
}

float PrestigePages::GetNextIncome() const {
  return Income + (CheckIsCanUpgrade() ? GetGain() : kGainAtThreshold);
}

std::string PrestigePages::GetTxLevel() const {
  return fmt::format(fmt::runtime(GameStringTables::strCommons["lvl.{0}"]), Level);
}

std::string PrestigePages::GetTxIncomeCurrent() const {
  return IncomeText(GetIncome());
}

std::string PrestigePages::GetTxIncomeNext() const {
  return IncomeText(GetNextIncome());
}

std::string PrestigePages::GetTxPassStage(std::string_view text) const {
  return lanehold::FormatTableText(text, kTxPassStageFallback, GetPassStage() - 1,
                                   UnlockConditions_0::levelMax);
}

void PrestigePages::SetLevelUp() {
  if (!CheckIsCanUpgrade()) return;
  // The gain is read from the run's position, which the reset puts back to the start.
  Income += GetGain();
  SetGameReset();
  lanehold::ProgressionEvents::Prestiged(Level);
  Level += 1;
  lanehold::ProgressionEvents::Refresh(lanehold::UiRefresh::PrestigePage);
  lanehold::ProgressionEvents::RequestUnlockSweep(false);
}

void PrestigePages::SetGameReset() {
  ClientDatas::GameDatas& gd = DTCtr::GD();
  // Through the change rule, so that every gold display hears of it.
  gd.Gold.SetGold(-gd.Gold.GoldValue);
  gd.ArmyPage.ArmyTroopsManager.SetResetAllTroops();
  gd.ArmyPage.ArmyWallManager.SetResetAllWallAndTower();
  // The battle takes back its units, projectiles and effects, and the pickups of the old run
  // vanish unpaid.
  lanehold::ProgressionEvents::RunReset();
  gd.BattlePage.UpgradeManager.SetReset();
  lanehold::ProgressionEvents::Refresh(lanehold::UiRefresh::UpgradeBar);
  lanehold::ProgressionEvents::Refresh(lanehold::UiRefresh::WallTab);
  lanehold::ProgressionEvents::Refresh(lanehold::UiRefresh::ArmyPage);
  gd.BattlePage.StageManager.SetReset();
  lanehold::ProgressionEvents::Refresh(lanehold::UiRefresh::StageBar);
}

}  // namespace GroupPageDatas

}  // namespace lanehold
