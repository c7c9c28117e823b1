#pragma once

#include "progression/config/army_page_managers.hpp"
#include "progression/config/battle_page_managers.hpp"
#include "progression/config/common_mangers.hpp"
#include "progression/config/enemies_managers.hpp"
#include "progression/config/lab_page_managers.hpp"
#include "progression/config/prestige_page_managers.hpp"
#include "progression/config/store_page_managers.hpp"
#include "progression/config/system_mangers.hpp"
#include "state/json_fields.hpp"

namespace lanehold {

namespace ConfigDatas {

// The configuration root: every tuning table of the game. Play never changes it; it is
// replaced as a whole. A fresh one holds empty tables and is only a placeholder until a
// stored or downloaded configuration arrives.
class GameConfigs {
 public:
  SystemMangers System;
  EnemiesManagers EnemiesManger;
  CommonMangers CommonManger;
  StorePageManagers StorePage;
  ArmyPageManagers ArmyPage;
  BattlePageManagers BattlePage;
  PrestigePageManagers PrestigePage;
  LabPageManagers LabPage;

  LH_JSON_FIELDS(GameConfigs, System, EnemiesManger, CommonManger, StorePage, ArmyPage, BattlePage,
                 PrestigePage, LabPage)
};

}  // namespace ConfigDatas

}  // namespace lanehold
