/*
 * Compares two copies of the game data count by count. The stage counters compare as one tuple, so
 * prestige 1 at stage 2 beats prestige 0 at stage 50, while kills, gold and gems each compare
 * alone. Copies that lead on different counts beat each other in neither direction.
 */
#include "online/cloud_merge_rule.hpp"

#include <tuple>

#include "progression/game_datas.hpp"

namespace lanehold {

namespace {

auto StageOf(const ClientDatas::GameDatas& d) {
  return std::make_tuple(d.PrestigePage.Level, d.BattlePage.StageManager.StageCurrent,
                         d.BattlePage.StageManager.LevelCurrent);
}

}  // namespace

bool CloudCopyWins(const ClientDatas::GameDatas& cloud, const ClientDatas::GameDatas& local) {
  return StageOf(cloud) >= StageOf(local) &&
         cloud.Statistical.EnemyKillCount >= local.Statistical.EnemyKillCount &&
         cloud.Gold.TotalGold >= local.Gold.TotalGold && cloud.Gem.TotalGem >= local.Gem.TotalGem;
}

bool IsFurtherAlong(const ClientDatas::GameDatas& a, const ClientDatas::GameDatas& b) {
  return CloudCopyWins(a, b) &&
         (StageOf(a) > StageOf(b) || a.Statistical.EnemyKillCount > b.Statistical.EnemyKillCount ||
          a.Gold.TotalGold > b.Gold.TotalGold || a.Gem.TotalGem > b.Gem.TotalGem);
}

bool HasProgress(const ClientDatas::GameDatas& data) {
  const ClientDatas::GameDatas fresh;
  // The second test catches data below a new game on some count, even if ahead on another; data
  // equal to a new game fails both.
  return IsFurtherAlong(data, fresh) || !CloudCopyWins(data, fresh);
}

}  // namespace lanehold
