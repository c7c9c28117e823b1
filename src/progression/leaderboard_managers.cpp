#include <algorithm>
#include <cstdint>
#include <limits>

#include "online/playfab_ctr.hpp"
#include "progression/progression_hooks.hpp"
#include "state/battle_pages.hpp"
#include "state/dt_ctr.hpp"
#include "state/game_datas.hpp"

namespace GroupPageDatas {

void BattlePages::LeaderboardManagers::SendValueToLeaderboard() const {
  if (!PlayfabCtr::ins || !PlayfabCtr::ins->MainLeaderboard_ || !DTCtr::ins) return;
  // The statistic is 32-bit: a larger count is sent as the largest one rather than wrapping
  // into a negative number that would never be sent.
  const int64_t kills = DTCtr::GD().Statistical.EnemyKillCount;
  const int value = static_cast<int>(std::min<int64_t>(kills, std::numeric_limits<int32_t>::max()));
  PlayfabCtr::ins->MainLeaderboard_->SendValueToLeaderboard(value);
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
  lanehold::ProgressionHooks::Refresh(lanehold::UiRefresh::BattleLeftButtons);
}

void BattlePages::LeaderboardManagers::CheckShowRedNoti(bool isBtClick) {
  if (isBtClick) IsShowRedNoti = false;
  lanehold::ProgressionHooks::Refresh(lanehold::UiRefresh::BattleLeftButtons);
}

}  // namespace GroupPageDatas
