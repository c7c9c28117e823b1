/*
 * Measures how unlocked store packs scale the gold for a killed enemy, each check building on the
 * packs opened before it.
 */
#include <gtest/gtest.h>

#include "battle/battle_fixture.hpp"

namespace lanehold {

namespace test {
namespace {

using StoreIncomeTest = BattleFixture;

// Kills a fresh swordman; the gold it dropped.
double GoldOfAKill(BattleFixture& f) {
  EnemiesCtr* e = f.SpawnEnemy(EnemiesType::Swordman, {5, 1.5f});
  EXPECT_NE(e, nullptr);
  if (e == nullptr) return 0;
  f.golds = 0;
  // One point more than its health is sure to kill it, and golds, zeroed above, then holds this
  // kill alone.
  e->_life._root->SetHit(e->_life._root->_hp + 1, nullptr);
  return f.golds;
}

TEST_F(StoreIncomeTest, TheThreeIncomePacksMultiplyAFallenEnemysGoldBy24) {
  auto& store = DTCtr::GD().StorePage;
  const double plain = GoldOfAKill(*this);
  ASSERT_GT(plain, 0);

  store.TroopSlotPack.SetUnlock(GroupPageDatas::StorePages::kTroopSlotPackSlot);
  EXPECT_DOUBLE_EQ(GoldOfAKill(*this), plain) << "the troop slot pack pays no income";
  store.StarterPack.SetUnlock(-1);
  EXPECT_DOUBLE_EQ(GoldOfAKill(*this), 2 * plain);
  store.MasterPack.SetUnlock(-1);
  store.LegendaryPack.SetUnlock(GroupPageDatas::StorePages::kLegendarySlot);
  // From 2 to 24, the last two packs add a factor of 12 together.
  EXPECT_DOUBLE_EQ(GoldOfAKill(*this), 24 * plain);
}

}  // namespace
}  // namespace test

}  // namespace lanehold
