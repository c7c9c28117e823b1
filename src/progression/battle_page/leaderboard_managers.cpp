#include <algorithm>
#include <cstdint>
#include <limits>

#include "progression/battle_page/battle_pages.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"

namespace lanehold {

namespace GroupPageDatas {

void BattlePages::LeaderboardManagers::SendValueToLeaderboard() const {
  if (!DTCtr::ins) return;
  // The statistic is 32-bit: a larger count is sent as the largest one rather than wrapping
  // into a negative number that would never be sent.
  const int64_t kills = DTCtr::GD().Statistical.EnemyKillCount;
  const int value = static_cast<int>(std::min<int64_t>(kills, std::numeric_limits<int32_t>::max()));
  lanehold::ProgressionEvents::LeaderboardValue(value);
}

void BattlePages::LeaderboardManagers::SendValueToLeaderboardOnStartGame() const {
  SendValueToLeaderboard();
}

void BattlePages::LeaderboardManagers::CheckSetUnlock(bool forceUlock) {
  if (IsUnlock) return;
  const bool prestigeReached = DTCtr::ins && DTCtr::GD().PrestigePage.Level > 3;
  if (!prestigeReached && !forceUlock) return;
  IsUnlock = true;
  IsShowRedNoti = true;
  lanehold::ProgressionEvents::Refresh(lanehold::UiRefresh::BattleLeftButtons);
}

void BattlePages::LeaderboardManagers::CheckShowRedNoti(bool isBtClick) {
  if (isBtClick) IsShowRedNoti = false;
  lanehold::ProgressionEvents::Refresh(lanehold::UiRefresh::BattleLeftButtons);
}

}  // namespace GroupPageDatas

}  // namespace lanehold
