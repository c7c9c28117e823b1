#include "progression/battle_page/battle_pages.hpp"
#include "progression/config/battle_page_managers.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "util/f_script.hpp"

namespace lanehold {

namespace ConfigDatas {

const std::vector<BattlePageManagers::StageManagers::Lineups::Enemies>&
BattlePageManagers::StageManagers::GetALineups() const {
  const int64_t index = DTCtr::GD().BattlePage.StageManager.GetTotalWave();
  if (index >= 0 && index < static_cast<int64_t>(Wave.size())) {
    return Wave[static_cast<size_t>(index)].TotalEnemies;
  }
  // A loaded configuration always has a library; a bare one sends an empty wave.
  static const std::vector<Lineups::Enemies> kNone;
  if (FormationLibrary.empty()) return kNone;
  const int pick = FScript::Rand().Range(0, static_cast<int>(FormationLibrary.size()));
  return FormationLibrary[static_cast<size_t>(pick)].TotalEnemies;
}

}  // namespace ConfigDatas

}  // namespace lanehold
