#pragma once

#include <cstdint>
#include <vector>

#include "progression/game_datas.hpp"

namespace lanehold {

// Plays the game as a simple player would, to measure its pacing in headless runs. At every
// look it
// - prestiges once a level-up is possible and worth it (kWorthGain, kStallDefeats), through
//   the level-up button's own rule;
// - asks for a free summon while one is stored (through the advert network, as the button
//   does);
// - takes the daily gift once one waits;
// - takes the store's free gems through their advert whenever their cool-down has ended, and
//   the daily gems of an owned daily pack; it buys nothing for money and declines the store's
//   quick-pack offer;
// - taps the flying bonus whenever it flies and takes its reward through the advert;
// - claims every finished quest, and once kQuestsBeforeReplacing of the five are claimed
//   replaces the list through its advert (once per period), the rest being the slow ones;
// - switches on every power booster that is not running through its advert, one at a time,
//   as the popup's buttons do;
// - fills the empty open troop slots with the strongest troops not serving, and swaps a
//   stronger troop in for the weakest serving one;
// - once the lab is open, starts the cheapest useful research (UsefulCard) in every empty
//   bought lab slot;
// - spends gems on the cheapest of the next troop slot on sale, the next tower and, while
//   every bought lab slot researches and a useful card waits, the next lab slot;
// - spends gold on the cheapest affordable action, again and again while the gold lasts: the
//   four battle upgrades, a level of a serving troop, a purchase of the wall or a built
//   tower, and a paid summon while an open slot has no troop to fill it.
class AutoUpgrader {
 public:
  // Game seconds between two looks.
  static constexpr double kInterval = 1.0;
  // A level-up is worth it once its income gain reaches this (three stages past the
  // threshold), or once the run has stalled: this many defeats on the level it stands on.
  static constexpr float kWorthGain = 0.5f;
  static constexpr int kStallDefeats = 3;
  // Claimed quests of a list after which the list is replaced.
  static constexpr int kQuestsBeforeReplacing = 3;

  struct Counts {
    int battleUpgrades = 0;
    int paidSummons = 0;
    int freeSummonsAsked = 0;
    int troopsPlaced = 0;
    int troopLevels = 0;
    int slotsBought = 0;
    int towersBuilt = 0;
    int wallUpgrades = 0;
    int researchesStarted = 0;
    int labSlotsBought = 0;
    int dailyGifts = 0;
    int boostersAsked = 0;
    int questsClaimed = 0;
    int questListsReplaced = 0;
    int freeGemsAsked = 0;
    int dailyGemsClaimed = 0;
    int flyersTapped = 0;
  };

  // One prestige: when (the game time given to AfterFrame), the run position traded, the
  // defeats on the level the run stood on, and the prestige level and income it gave.
  struct Prestige {
    double gameSeconds = 0;
    float bestStage = 0;
    int64_t defeatsOnLevel = 0;
    int level = 0;
    float income = 0;
  };

  // Whether a research of this card helps the army the player has: a troop card while a
  // troop of its kind is owned, a tower card while its tower is built; the game speed always.
  static bool UsefulCard(const ClientDatas::GameDatas& gd, CardLabType type);
  // The cheapest useful card that is neither researching nor maxed (the lowest type on a tie
  // of prices); null when none.
  static GroupPageDatas::LabPages::CardManagers::Cards* CheapestUsefulCard(
      ClientDatas::GameDatas& gd);

  // Call once per frame; returns the purchases made (gold and gems).
  int AfterFrame(double gameTime);
  // Battle upgrades bought.
  int Purchases() const { return counts_.battleUpgrades; }
  const Counts& counts() const { return counts_; }
  const std::vector<Prestige>& prestiges() const { return prestiges_; }

 private:
  void CheckPrestige(double gameTime);
  void AskFreeSummon();
  void ClaimDailyGift();
  void TakeStoreGems();
  void TapFlyer();
  void AskBoosters();
  void ClaimQuests();
  void PlaceTroops();
  void Research();
  int SpendGems();
  int SpendGold();

  double nextLook_ = 0;
  Counts counts_;
  std::vector<Prestige> prestiges_;
  // The run's level (stage and level together) at the last look, and the defeat count when
  // the run reached it.
  int levelSeen_ = -1;
  int64_t defeatsAtLevel_ = 0;
};

}  // namespace lanehold
