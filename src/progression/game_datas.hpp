#pragma once

#include <cstdint>
#include <string>

#include "progression/army/army_pages.hpp"
#include "progression/battle_page/battle_pages.hpp"
#include "progression/commons.hpp"
#include "progression/lab/lab_pages.hpp"
#include "progression/prestige/prestige_pages.hpp"
#include "progression/store/store_pages.hpp"
#include "state/json_fields.hpp"

namespace lanehold {

namespace ClientDatas {

// Lifetime counters.
class StatisticalManagers {
 public:
  // Game-clock tick of the first game start.
  int64_t TimeStart = 0;
  int64_t DeafeatCount = 0;
  int64_t EnemyKillCount = 0;
  int64_t UpgradeCount = 0;
  int64_t ArmyTroopsSummonCount = 0;
  int64_t ResearchCount = 0;

  // Keeps the first start: only an unset TimeStart takes the current time.
  void SetStartTime();
  // TimeStart as "dd/MM/yyyy".
  std::string GetStartTime() const;
  // Whole days from the first start to now; 0 during the first 24 hours.
  int GetTotalPlayDays() const;

  LH_JSON_FIELDS(StatisticalManagers, TimeStart, DeafeatCount, EnemyKillCount, UpgradeCount,
                 ArmyTroopsSummonCount, ResearchCount)
};

// Flags carried through loads and cloud copies unchanged.
class TutorialManagers {
 public:
  class ActionForFirstGames {
   public:
    bool TutFirstGame = true;
    bool TutUpgradeKnight = true;
    bool TutArmyUnlock = true;
    bool TutStoreUnlock = true;

    LH_JSON_FIELDS(ActionForFirstGames, TutFirstGame, TutUpgradeKnight, TutArmyUnlock,
                   TutStoreUnlock)
  };

  ActionForFirstGames ActFirstGame;

  LH_JSON_FIELDS(TutorialManagers, ActFirstGame)
};

class SystemManagers {
 public:
  // Set once the change log has been closed.
  bool IsFirstStart = false;
  // Written by the saves made when the app leaves.
  int64_t TimeQuitTick = 0;
  // The consent flow has been started.
  bool IsUnlock_GDPR = false;
  // The system allows the game's notifications.
  bool IsUnlockNoti = false;
  // The player accepted the store-review prompt.
  bool IsReview = false;
  int CountTheNumbersToPlay = 0;

  void Ini() { IsFirstStart = true; }

  LH_JSON_FIELDS(SystemManagers, IsFirstStart, TimeQuitTick, IsUnlock_GDPR, IsUnlockNoti, IsReview,
                 CountTheNumbersToPlay)
};

// Balances may carry fractions (income multipliers); they never go below 0, and callers test
// affordability against the balance rounded half-to-even.

class GoldManagers {
 public:
  double GoldValue = 0;
  // Sum of every positive change.
  double TotalGold = 0;
  // The highest the run gold counter has been.
  double BestGoldOfBattle = 0;

  // Gold dropped by killed enemies since the app started.
  double _goldTemp = 0;

  // Adds delta (negative to spend), clamps at 0 and refreshes the gold displays.
  void SetGold(double delta);
  double GetValueGold() const;
  void SetGoldTemp(double gold);

  LH_JSON_FIELDS(GoldManagers, GoldValue, TotalGold, BestGoldOfBattle)
};

class CoinManagers {
 public:
  double TotalCoin = 0;

  // The coin balance lives only until the app closes.
  double _coin = 0;

  void SetCoin(double delta);
  double GetValueCoin() const;

  LH_JSON_FIELDS(CoinManagers, TotalCoin)
};

class GemManagers {
 public:
  double GemValue = 0;
  double TotalGem = 0;

  // Gems dropped by killed enemies since the app started.
  double _gemTemp = 0;

  void SetGem(double delta);
  double GetValueGem() const;
  void SetGemTemp(double gem) { _gemTemp += gem; }

  LH_JSON_FIELDS(GemManagers, GemValue, TotalGem)
};

// The player's whole progress.
class GameDatas {
 public:
  StatisticalManagers Statistical;
  TutorialManagers Tutorial;
  SystemManagers System;
  GoldManagers Gold;
  CoinManagers Coin;
  GemManagers Gem;
  GroupPageDatas::Commons Common;
  GroupPageDatas::StorePages StorePage;
  GroupPageDatas::ArmyPages ArmyPage;
  GroupPageDatas::BattlePages BattlePage;
  GroupPageDatas::PrestigePages PrestigePage;
  GroupPageDatas::LabPages LabPage;

  // Page initialisation at game start, before the battle and the widgets.
  void Ini();
  // Page re-initialisation once the widgets are bound.
  void ReIni();

  LH_JSON_FIELDS(GameDatas, Statistical, Tutorial, System, Gold, Coin, Gem, Common, StorePage,
                 ArmyPage, BattlePage, PrestigePage, LabPage)
};

}  // namespace ClientDatas

}  // namespace lanehold
