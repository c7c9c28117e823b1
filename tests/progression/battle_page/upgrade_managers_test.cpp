/*
 * Covers the four main upgrades of a run: their prices, their values and the purchase that ties
 * them together. A purchase takes the number of levels set by the buy mode, pays the sum of their
 * prices, reports a quest step per level and keeps the highest single-level price seen. The mode
 * lives in UpgradeX and is copied to the items, so a test that writes UpgradeX itself must call
 * SetXQuantity before the items follow it.
 */
#include <gtest/gtest.h>

#include "progression/config/attack_speeds.hpp"
#include "progression/page_test_fixture.hpp"

namespace lanehold {

namespace {

using lanehold::UiRefresh;
using lanehold::test::PageTest;
using Upgrades = GroupPageDatas::BattlePages::UpgradeManagers;
using ItemBase = ConfigDatas::BattlePageManagers::UpgradeManagers::Items;

class UpgradeManagersTest : public PageTest {
 protected:
  // Attack gets round numbers in place of the shipped ones. GoldPerLevel divides: level n costs 10
  // + ceil(n / 2) gold, so one gold is added every two levels. Its value at level n is 0.95 + 0.05
  // * n. ReIni runs last so that it works from these numbers.
  UpgradeManagersTest() {
    GC().BattlePage.Upgrade.Attack = ItemBase{};
    GC().BattlePage.Upgrade.Attack.ValueBase = 0.95f;
    GC().BattlePage.Upgrade.Attack.ValuePerLevel = 0.05f;
    GC().BattlePage.Upgrade.Attack.GoldBase = 10;
    GC().BattlePage.Upgrade.Attack.GoldPerLevel = 2;
    upgrades().ReIni();
  }
  static Upgrades& upgrades() { return GD().BattlePage.UpgradeManager; }
};

TEST_F(UpgradeManagersTest, TripleBuyPaysEachLevelAndRecordsTheSingleLevelPrice) {
  auto& attack = upgrades().Attack;
  EXPECT_DOUBLE_EQ(attack.GetUpgradePrice(), 11);
  upgrades().SetChangeUpgradeX();
  ASSERT_EQ(upgrades().UpgradeX, 3);
  // Levels 1, 2 and 3 cost 11, 11 and 12.
  EXPECT_DOUBLE_EQ(attack.GetUpgradePrice(), 34);

  GD().Gold.GoldValue = 100;
  attack.SetUpgrade();
  EXPECT_EQ(attack.Level, 3);
  // Level counts purchases from 0, while GetLevel is one higher, as a run begins at level 1.
  EXPECT_EQ(attack.GetLevel(), 4);
  EXPECT_DOUBLE_EQ(GD().Gold.GoldValue, 66);
  // The recorded price is that of the first level bought, 11, not the 34 paid for all three.
  EXPECT_DOUBLE_EQ(upgrades().GetBestGoldUpgrade(), 11);
  EXPECT_EQ(GD().Statistical.UpgradeCount, 3);
  // One triple purchase counts as three quest steps.
  EXPECT_EQ(rec.questProgress, std::vector<QuestType>(3, QuestType::UpgradeAttack));
  EXPECT_EQ(rec.CountRefresh(UiRefresh::UpgradeBar), 2);  // mode change, purchase
}

TEST_F(UpgradeManagersTest, PurchaseWithoutEnoughGoldChangesNothing) {
  upgrades().SetChangeUpgradeX();
  GD().Gold.GoldValue = 33.4;  // rounds to 33, one short of 34
  EXPECT_FALSE(upgrades().Attack.GetIsEnoughGold());
  upgrades().Attack.SetUpgrade();
  EXPECT_EQ(upgrades().Attack.Level, 0);
  EXPECT_DOUBLE_EQ(GD().Gold.GoldValue, 33.4);
  EXPECT_EQ(upgrades().BestGoldUpgade, 0);
  EXPECT_TRUE(rec.questProgress.empty());
  GD().Gold.GoldValue = 33.6;  // rounds to 34
  EXPECT_TRUE(upgrades().Attack.GetIsEnoughGold());
}

TEST_F(UpgradeManagersTest, BestPriceOnlyRisesAndResetClearsLevelsButKeepsTheMode) {
  auto& attack = upgrades().Attack;
  attack.Level = 40;  // next single level: 10 + ceil(41 / 2) = 31
  GD().Gold.GoldValue = 1000;
  attack.SetUpgrade();
  EXPECT_DOUBLE_EQ(upgrades().BestGoldUpgade, 31);
  // Back at level 0 the next level costs 11, which must not lower the recorded 31.
  attack.Level = 0;
  attack.SetUpgrade();
  EXPECT_DOUBLE_EQ(upgrades().BestGoldUpgade, 31);

  upgrades().UpgradeX = 10;
  upgrades().Health.Level = 7;
  upgrades().SetReset();
  EXPECT_EQ(upgrades().Attack.Level, 0);
  EXPECT_EQ(upgrades().Health.Level, 0);
  EXPECT_EQ(upgrades().BestGoldUpgade, 0);
  EXPECT_EQ(upgrades().UpgradeX, 10);
}

TEST_F(UpgradeManagersTest, BuyModeCyclesAndAnUnknownModeStays) {
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    upgrades().SetChangeUpgradeX();
    seen.push_back(upgrades().UpgradeX);
  }
  EXPECT_EQ(seen, (std::vector<int>{3, 10, 1, 3}));

  // A mode outside the cycle 1, 3, 10 is left alone, but it still reaches the items, so the
  // purchase takes five levels.
  upgrades().UpgradeX = 5;
  upgrades().SetChangeUpgradeX();
  EXPECT_EQ(upgrades().UpgradeX, 5);
  EXPECT_EQ(upgrades().Attack._quantity, 5);
  GD().Gold.GoldValue = 1000;
  upgrades().Attack.SetUpgrade();
  EXPECT_EQ(upgrades().Attack.Level, 5);
}

TEST_F(UpgradeManagersTest, PricesAreSinglePrecisionTermsSummedInDouble) {
  ItemBase item;
  item.GoldBase = 10;
  item.GoldPerLevel = 0.7f;
  // 7 / 0.7f is exactly 10 in single precision, just above 10 in double.
  EXPECT_DOUBLE_EQ(item.GetUpgradePrice(1, 7), 20);
  item.GoldBase = 0.1f;
  item.GoldPerLevel = 1;
  // Each term is added in float and only then widened, so the expected terms are built the same
  // way and compared exactly.
  const double term1 = static_cast<double>(0.1f + 1.0f);
  const double term2 = static_cast<double>(0.1f + 2.0f);
  EXPECT_EQ(item.GetUpgradePrice(2, 1), term1 + term2);
  EXPECT_EQ(item.GetUpgradePrice(0, 1), 0);
  // A quantity of zero or less adds no terms and costs nothing.
  EXPECT_EQ(item.GetUpgradePrice(-3, 1), 0);
  item.GoldBase = 10;
  item.GoldPerLevel = 0.25f;  // four gold more per level
  // The second argument is the first level bought: level 3 costs 10 + 3 / 0.25 = 22, and levels 4
  // and 5 cost 26 and 30.
  EXPECT_DOUBLE_EQ(item.GetUpgradePrice(1, 3), 22);
  EXPECT_DOUBLE_EQ(item.GetUpgradePrice(3, 3), 22 + 26 + 30);
}

TEST_F(UpgradeManagersTest, ValuesAreRoundedToThreeDecimalsHalfToEven) {
  ItemBase item;
  item.ValueBase = 0;
  item.ValuePerLevel = 0.0625f;  // exact in binary, so the halves are real halves
  // 0.0625 is 62.5 thousandths and goes down to the even 62; three levels give 187.5, which goes
  // up to the even 188.
  EXPECT_FLOAT_EQ(item.GetValue(1), 0.062f);
  EXPECT_FLOAT_EQ(item.GetValue(3), 0.188f);
  item.ValueBase = 0.99f;
  item.ValuePerLevel = 0.01f;
  EXPECT_EQ(item.GetValue(1), 1.0f);

  // A new run already has the level-1 value; isNext looks one purchase ahead.
  auto& attack = upgrades().Attack;
  EXPECT_EQ(attack.GetValue(false), 1.0f);
  upgrades().UpgradeX = 3;
  upgrades().SetXQuantity();
  // Three more levels make level 4: 0.95 + 0.05 * 4 = 1.15.
  EXPECT_EQ(attack.GetValue(true), 1.15f);
}

TEST_F(UpgradeManagersTest, TroopAttackSpeedReadsTheUpgrade) {
  upgrades().AttackSpeed.Level = 10;  // 0.99 + 0.01 * 11 with the shipped values
  AttackSpeeds speed;
  speed.AttackSpeedBase = 2;
  speed.ReIni(&upgrades().AttackSpeed);
  EXPECT_FLOAT_EQ(upgrades().AttackSpeed.GetValue(false), 1.1f);
  EXPECT_FLOAT_EQ(speed.GetAttackSpeed(0), 2.2f);
}

TEST_F(UpgradeManagersTest, EachUpgradeCountsItsOwnQuestAndOnlyHealthHeals) {
  int heals = 0;
  // The subscription is held in a local so that it lasts until the purchases are done.
  const Subscription healed = events.troopsHealed.Subscribe([&] { ++heals; });
  GD().Gold.GoldValue = 1e6;
  upgrades().Attack.SetUpgrade();
  EXPECT_EQ(heals, 0);
  // Drops the step counted for Attack, so the list below holds just the three purchases of the
  // loop.
  rec.questProgress.clear();
  for (auto type :
       {MainUpgradeType::Health, MainUpgradeType::Regeneration, MainUpgradeType::AttackSpeed}) {
    upgrades().GetItem(type).SetUpgrade();
    EXPECT_EQ(upgrades().GetItem(type).GetUpgradeType(), type);
  }
  EXPECT_EQ(rec.questProgress,
            (std::vector<QuestType>{QuestType::UpgradeHealth, QuestType::UpgradeRegeneration,
                                    QuestType::UpgradeAttackSpeed}));
  EXPECT_EQ(heals, 1);
}

}  // namespace

}  // namespace lanehold
