/*
 * Checks an owned troop from several sides: what levelling costs and adds to its sell price, how
 * its stats combine with upgrades and the light tower, which skin it names, how damaged saved
 * entries are repaired, and how the info popup upgrades and sells it. Expected prices and attack
 * values are worked out from the loaded configuration with the shared formulas. Tests that need a
 * running game call StartNewGame, which leaves one Swordman with id 0 in slot 0; the skin and
 * repair tests build their troops by hand.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "progression/army/army_test_fixture.hpp"
#include "progression/army/p_troops_info_ctr.hpp"
#include "progression/economy_formulas.hpp"

namespace lanehold {

namespace test {
namespace {

class ArmyTroopsTest : public ArmyFixture {};

TEST_F(ArmyTroopsTest, LevellingPaysTheCurveOfTheRarity) {
  StartNewGame();
  auto& level = troops().TotalArmyTroops[0]->Level;
  const auto& curve = DTCtr::GC().ArmyPage.ArmyManager.ArmyTroopsManager.Golds.at("Common");
  // The last argument is the level the troop is leaving: 0 here, 1 for price1 below.
  const double price0 = EconomyFormulas::FormulaCalculate4(curve.ValueA, curve.ValueB, 5, 0);
  ASSERT_EQ(level.GetUpgradePrice(), price0);

  auto& gold = DTCtr::GD().Gold;
  gold.GoldValue = price0 - 1;
  EXPECT_FALSE(level.SetUpgrade(1));
  EXPECT_EQ(level.Level, 0);
  EXPECT_EQ(heals, 0);

  gold.GoldValue = 1000;
  EXPECT_TRUE(level.SetUpgrade(1));
  EXPECT_EQ(level.Level, 1);
  EXPECT_EQ(level.TotalGoldUpgrade, price0);
  EXPECT_EQ(gold.GoldValue, 1000 - price0);
  // One paid level sends one troopsHealed event; the refused try above sent none.
  EXPECT_EQ(heals, 1);
  const double price1 = EconomyFormulas::FormulaCalculate4(curve.ValueA, curve.ValueB, 5, 1);
  EXPECT_EQ(level.GetUpgradePrice(), price1);
  EXPECT_TRUE(level.SetUpgrade(1));
  // The total adds what was paid at each level's own price. Together with the 100 paid at
  // summoning it is the sum whose rounded third is the sell price.
  EXPECT_EQ(level.TotalGoldUpgrade, price0 + price1);
  // The sell price counts the levelling gold.
  EXPECT_EQ(troops().TotalArmyTroops[0]->GetSellPrice(),
            std::nearbyint((100 + price0 + price1) / 3));
}

TEST_F(ArmyTroopsTest, FullStatsCarryUpgradeAndLightTower) {
  StartNewGame();
  auto& troop = *troops().TotalArmyTroops[0];
  auto& battle = DTCtr::GD().BattlePage;
  // The three levels differ (4, 2 and 6), so a stat that reads the wrong one gives a wrong number.
  battle.UpgradeManager.Attack.Level = 4;
  battle.UpgradeManager.Health.Level = 2;
  troop.Level.Level = 6;
  const auto& stats = DTCtr::GC()
                          .ArmyPage.ArmyManager.ArmyTroopsManager.TotalArmyTroops.at("Swordman")
                          .UnitStats.at("Common");
  // GetValueBase takes an offset from the troop's own level: offset 0 is the value at level 6,
  // offset 1 the value at level 7.
  const float base = EconomyFormulas::FormulaCalculate2(stats.Attack.ValueX, stats.Attack.ValueY,
                                                        stats.Attack.ValueZ, 5, 6);
  const float next = EconomyFormulas::FormulaCalculate2(stats.Attack.ValueX, stats.Attack.ValueY,
                                                        stats.Attack.ValueZ, 5, 7);
  EXPECT_EQ(troop.GetAttacks().GetValueBase(0), base);
  EXPECT_EQ(troop.GetAttacks().GetValueBase(1), next);
  const float upgrade = battle.UpgradeManager.Attack.GetValue(false);
  EXPECT_FLOAT_EQ(troop.GetAttacks().GetValue(0), base * upgrade);

  // A built light tower multiplies every troop's attack.
  auto* light = DTCtr::GD().ArmyPage.ArmyWallManager.GetArmyWall(ArmyWallType::LightTower);
  ASSERT_NE(light, nullptr);
  light->SetUnlock(true);
  EXPECT_FLOAT_EQ(troop.GetAttacks().GetValue(0), base * upgrade * light->GetGlobalAttackBuff());
  EXPECT_GT(light->GetGlobalAttackBuff(), 1.0f);
  // Only slot 0 is filled, so the army's total is this one troop's attack.
  EXPECT_FLOAT_EQ(slots().GetAllAttacks(), troop.GetAttacks().GetValue(0));
  EXPECT_FLOAT_EQ(troop.GetHealths().GetValue(0), troop.GetHealths().GetValueBase(0) *
                                                      battle.UpgradeManager.Health.GetValue(false) *
                                                      light->GetGlobalHpBuff());

  // The kind's cadence reads the battle page's attack-speed upgrade.
  EXPECT_EQ(troop.GetAttackSpeeds()->_item, &battle.UpgradeManager.AttackSpeed);
  // Each troop scales its own copy of the stats.
  EXPECT_EQ(DTCtr::GC()
                .ArmyPage.ArmyManager.ArmyTroopsManager.TotalArmyTroops.at("Swordman")
                .UnitStats.at("Common")
                .Attack._level,
            nullptr);
}

// Kind and rarity both count: at Legendary a change of kind turns blue_4 into yellow, and for a
// Stoneman a change of rarity turns yellow into black.
TEST_F(ArmyTroopsTest, SkinNames) {
  Troops::ArmyTroops t;
  t.Rarity = ArmyTroopsRarity::Legendary;
  t.Type = ArmyTroopsType::Crossbowman;
  EXPECT_EQ(t.GetNameSkin(), "blue_4");
  t.Type = ArmyTroopsType::Stoneman;
  EXPECT_EQ(t.GetNameSkin(), "yellow");
  t.Rarity = ArmyTroopsRarity::Common;
  EXPECT_EQ(t.GetNameSkin(), "black");
}

// A saved collection with damaged entries loads into a playable one, and says so.
TEST_F(ArmyTroopsTest, DamagedSavedTroopsAreRepairedAndLogged) {
  // Kind and rarity come in as plain numbers, so that values outside the enums, such as 17 or 9,
  // can be planted as a damaged save would hold them.
  auto make = [](int id, int type, int rarity, int level, double spent) {
    auto t = std::make_unique<Troops::ArmyTroops>();
    t->Id = id;
    t->Type = static_cast<ArmyTroopsType>(type);
    t->Rarity = static_cast<ArmyTroopsRarity>(rarity);
    t->Level.Level = level;
    t->Level.TotalGoldUpgrade = spent;
    t->CostAtSummon = 100;
    return t;
  };
  // Describes the damaged entry put at index 1 and its fate: kept says whether it survives, and
  // expectedLevel is read only if it does. The logged text is a fragment the repair message must
  // contain.
  struct Case {
    const char* what;
    int type, rarity, level;
    double spent;
    int id;
    bool kept;
    int expectedLevel;
    const char* logged;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Case> cases = {
      {"unknown kind", 17, 0, 0, 0, 1, false, 0, "do not exist"},
      {"unknown rarity", 1, 9, 0, 0, 1, false, 0, "do not exist"},
      {"no kind", -1, 0, 0, 0, 1, false, 0, "do not exist"},
      {"negative level", 1, 1, -4, 0, 1, true, 0, "level -4"},
      {"negative spent gold", 1, 1, 3, -50, 1, true, 3, "levelling total"},
      {"spent gold not a number", 1, 1, 3, nan, 1, true, 3, "levelling total"},
      {"wrong id", 1, 1, 2, 0, 7, true, 2, "carried id 7"},
  };
  for (const Case& c : cases) {
    auto& list = troops().TotalArmyTroops;
    list.clear();
    // A sound troop at index 0 keeps the list playable, so the replacement Swordman tested further
    // down does not come into these cases. The null at index 2 is what a sold troop leaves behind.
    list.push_back(make(0, 0, 0, 0, 0));
    list.push_back(make(c.id, c.type, c.rarity, c.level, c.spent));
    list.push_back(nullptr);
    testing::internal::CaptureStderr();
    troops().SetLoadTroops();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << ": " << log;
    // A troop's id is its index in the list. A dropped entry therefore becomes null in place;
    // erasing it would shift the ids of the troops behind it.
    ASSERT_EQ(list.size(), 3u) << c.what;
    EXPECT_EQ(list[2], nullptr) << c.what;
    ASSERT_EQ(list[1] != nullptr, c.kept) << c.what;
    if (c.kept) {
      // The entry that carried id 7 takes the id of its place, 1.
      EXPECT_EQ(list[1]->Id, 1) << c.what;
      EXPECT_EQ(list[1]->Level.Level, c.expectedLevel) << c.what;
      // A NaN fails this comparison too, so one check covers both the -50 and the not-a-number
      // case.
      EXPECT_GE(list[1]->Level.TotalGoldUpgrade, 0) << c.what;
      EXPECT_GT(list[1]->Level.GetUpgradePrice(), 0) << c.what;
    }
  }

  // Nothing usable left: the player gets a Swordman in the first free id.
  auto& list = troops().TotalArmyTroops;
  list.clear();
  list.push_back(nullptr);
  // Kind 40 does not exist, so this entry is dropped as well and id 0 is the first free one.
  list.push_back(make(1, 40, 0, 0, 0));
  testing::internal::CaptureStderr();
  troops().SetLoadTroops();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no usable troop"), std::string::npos);
  ASSERT_NE(list[0], nullptr);
  EXPECT_EQ(list[0]->Type, ArmyTroopsType::Swordman);
  EXPECT_EQ(troops().GetCountTroops(), 1);
}

TEST_F(ArmyTroopsTest, InfoPopupSellAndUpgrade) {
  StartNewGame();
  OwnTroops(2);
  PTroopsInfoCtr popup;
  // Borrowed from the list, which owns the troop. The sale below empties that entry, so the
  // pointer must not be used after it.
  auto* archer = troops().TotalArmyTroops[1].get();
  popup.Show(true, archer);
  auto view = popup.GetView();
  // The popup counts levels from 1: stored level 0 shows as 1, and as 2 after one upgrade.
  EXPECT_EQ(view.level, 1);
  EXPECT_EQ(view.nameKey, "tx35");
  EXPECT_EQ(view.rarityKey, "tx107");
  EXPECT_FALSE(view.isServing);
  // Summoned for 100 with no levelling gold: 100 / 3 is 33.33, rounded to 33.
  EXPECT_EQ(view.sellPrice, 33);

  DTCtr::GD().Gold.GoldValue = 0;
  EXPECT_FALSE(popup.BtUpgrade());
  // The refused upgrade must not count towards the quest; only the paid one below does.
  EXPECT_TRUE(quests.empty());
  DTCtr::GD().Gold.GoldValue = 1e6;
  EXPECT_TRUE(popup.GetView().canUpgrade);
  EXPECT_TRUE(popup.BtUpgrade());
  EXPECT_EQ(quests, std::vector<QuestType>{QuestType::UpgradeArcher});
  EXPECT_EQ(popup.GetView().level, 2);

  EXPECT_TRUE(popup.BtSell());
  EXPECT_FALSE(popup.IsShow());
  EXPECT_EQ(troops().TotalArmyTroops[1], nullptr);
  ASSERT_EQ(goldsOnScreen.size(), 1u);

  // The last troop: refused with its notice, the popup stays.
  popup.Show(true, troops().TotalArmyTroops[0].get());
  EXPECT_FALSE(popup.BtSell());
  EXPECT_TRUE(popup.IsShow());
  EXPECT_EQ(notices, std::vector<int>{9});
}

}  // namespace
}  // namespace test

}  // namespace lanehold
