#pragma once

namespace lanehold {

// Plays the battle page's upgrade bar as a simple player would: now and then it buys the
// cheapest of the four upgrades it can afford, again and again while the gold lasts. Used by
// headless runs to measure the game's pacing.
class AutoUpgrader {
 public:
  // Game seconds between two looks at the purse.
  static constexpr double kInterval = 1.0;

  // Call once per frame; returns the purchases made.
  int AfterFrame(double gameTime);
  int Purchases() const { return purchases_; }

 private:
  double nextLook_ = 0;
  int purchases_ = 0;
};

}  // namespace lanehold
