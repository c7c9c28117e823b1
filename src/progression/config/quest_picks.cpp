/*
 * Turns a list of quest types into indices of TotalQuests, choosing at random among the quests of
 * each type. A type without quests adds nothing, so the result can be shorter than the request.
 */
#include "progression/config/battle_page_managers.hpp"
#include "util/f_script.hpp"

namespace lanehold {

namespace ConfigDatas {

std::vector<int> BattlePageManagers::QuestManagers::GetIdQuest(
    const std::vector<QuestType>& listTemp) const {
  std::vector<int> picked;
  std::vector<int> ofKind;
  for (const QuestType type : listTemp) {
    ofKind.clear();
    for (size_t i = 0; i < TotalQuests.size(); ++i) {
      if (lanehold::ParseEnum<QuestType>(TotalQuests[i].QuestName) == type) {
        ofKind.push_back(static_cast<int>(i));
      }
    }
    if (ofKind.empty()) continue;
    // A single candidate uses no random draw.
    const int pick =
        ofKind.size() == 1 ? 0 : FScript::Rand().Range(0, static_cast<int>(ofKind.size()));
    picked.push_back(ofKind[static_cast<size_t>(pick)]);
  }
  return picked;
}

}  // namespace ConfigDatas

}  // namespace lanehold
