#pragma once

namespace lanehold {

// Plays the game as a simple player would, to measure its pacing in headless runs. At every
// look it
// - asks for a free summon while one is stored (through the advert network, as the button
//   does);
// - fills the empty open troop slots with the strongest troops not serving, and swaps a
//   stronger troop in for the weakest serving one;
// - spends gems on the cheapest of the next troop slot on sale and the next tower;
// - spends gold on the cheapest affordable action, again and again while the gold lasts: the
//   four battle upgrades, a level of a serving troop, a purchase of the wall or a built
//   tower, and a paid summon while an open slot has no troop to fill it.
class AutoUpgrader {
 public:
  // Game seconds between two looks.
  static constexpr double kInterval = 1.0;

  struct Counts {
    int battleUpgrades = 0;
    int paidSummons = 0;
    int freeSummonsAsked = 0;
    int troopsPlaced = 0;
    int troopLevels = 0;
    int slotsBought = 0;
    int towersBuilt = 0;
    int wallUpgrades = 0;
  };

  // Call once per frame; returns the purchases made (gold and gems).
  int AfterFrame(double gameTime);
  // Battle upgrades bought.
  int Purchases() const { return counts_.battleUpgrades; }
  const Counts& counts() const { return counts_; }

 private:
  void AskFreeSummon();
  void PlaceTroops();
  int SpendGems();
  int SpendGold();

  double nextLook_ = 0;
  Counts counts_;
};

}  // namespace lanehold
