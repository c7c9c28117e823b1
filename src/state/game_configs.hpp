#pragma once

#include "state/army_page_managers.hpp"
#include "state/battle_page_managers.hpp"
#include "state/common_mangers.hpp"
#include "state/enemies_managers.hpp"
#include "state/json_fields.hpp"
#include "state/lab_page_managers.hpp"
#include "state/prestige_page_managers.hpp"
#include "state/store_page_managers.hpp"
#include "state/system_mangers.hpp"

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
