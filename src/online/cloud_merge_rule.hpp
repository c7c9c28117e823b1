#pragma once

namespace lanehold {

namespace ClientDatas {
class GameDatas;
}

// Which of two copies of the game data is further along. Progress is read from the stage
// counters (prestige level, then stage, then level) and the lifetime totals (enemies
// killed, gold and gems earned), which only ever grow within one player's history.

// The cloud copy is at least as far along as the local one on every count.
bool CloudCopyWins(const ClientDatas::GameDatas& cloud, const ClientDatas::GameDatas& local);
// `a` is at least as far along as `b` on every count and further on one.
bool IsFurtherAlong(const ClientDatas::GameDatas& a, const ClientDatas::GameDatas& b);
// Anything beyond a new game's counters.
bool HasProgress(const ClientDatas::GameDatas& data);

}  // namespace lanehold
