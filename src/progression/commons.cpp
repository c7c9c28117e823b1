/*
 * Runs the daily gem gift from two stored values: DayClaim, the number of gifts taken, and
 * TickCheck, the time of the last one. CheckIsCanClaim compares calendar days, and its answer
 * decides whether GetGem and GetStringDay speak of the waiting gift or of the last one taken.
 * SetClaim moves both values on together and then lowers the notice.
 */
#include "progression/commons.hpp"

#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"
#include "util/table_text_format.hpp"

namespace lanehold {

namespace GroupPageDatas {

void Commons::DailyGifttManagers::CheckSetUnlock(bool forceUnlock) {
  if (IsUnlock) return;
  const bool dayPassed = DTCtr::ins && DTCtr::GD().Statistical.GetTotalPlayDays() > 0;
  if (!dayPassed && !forceUnlock) return;
  IsUnlock = true;
  IsShowRedNoti = true;
  lanehold::ProgressionEvents::Refresh(lanehold::UiRefresh::CommonWidgets);
}

void Commons::DailyGifttManagers::CheckShowRedNoti(bool isBtClick) {
  if (!IsUnlock) return;
  if (CheckIsCanClaim()) IsShowRedNoti = true;
  // Comes after the claim check so that a press wins over a waiting gift.
  if (isBtClick) IsShowRedNoti = false;
  lanehold::ProgressionEvents::Refresh(lanehold::UiRefresh::CommonWidgets);
}

bool Commons::DailyGifttManagers::CheckIsCanClaim() const {
  return lanehold::DayNumber(TickCheck) < lanehold::DayNumber(FScript::GetCurrentTime());
}

int64_t Commons::DailyGifttManagers::GetTimeNextClaim() const {
  return (lanehold::DayNumber(TickCheck) + 1) * lanehold::kTicksPerDay;
}

int Commons::DailyGifttManagers::GetGem() const {
  const auto& table = DTCtr::GC().CommonManger.DailyGiftManager;
  // Before the first claim there is no gift last taken: the table answers its first entry.
  return table.GetGemReward(CheckIsCanClaim() ? DayClaim : DayClaim - 1);
}

std::string Commons::DailyGifttManagers::GetStringDay(std::string_view text) const {
  return lanehold::FormatTableText(text, kTxDayFallback,
                                   CheckIsCanClaim() ? DayClaim + 1 : DayClaim);
}

void Commons::DailyGifttManagers::SetClaim() {
  if (!CheckIsCanClaim()) return;
  // Paid before the count moves. With DayClaim 2 this reads entry 2; once both fields below are
  // set, GetGem still answers entry 3 - 1 = 2.
  lanehold::ProgressionEvents::GemPaidOut(GetGem());
  DayClaim += 1;
  TickCheck = FScript::GetCurrentTime();
  CheckShowRedNoti(true);
}

}  // namespace GroupPageDatas

}  // namespace lanehold
