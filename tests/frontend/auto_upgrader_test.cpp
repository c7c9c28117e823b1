#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/test_game_setup.hpp"
#include "frontend/auto_upgrader.hpp"
#include "frontend/headless_game.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"

namespace lanehold {

namespace {

using LabPages = GroupPageDatas::LabPages;

// A started game whose lab is open and whose purse holds no gold, looked at by a fresh
// automatic player; the gems and the army are set by each case.
class AutoUpgraderTest : public testing::Test {
 protected:
  AutoUpgraderTest() { Start(); }

  void Start() {
    headless.reset();
    GameSetup setup = test::TestGameSetup();
    setup.boot = false;
    headless = std::make_unique<HeadlessGame>(setup);
    headless->game().gctr().StartGame();
    // The battle, which loads the troop slots, starts a moment after the game.
    headless->game().driver()->Step(30);
    Lab().IsUnlock = true;
    GD().Gold.GoldValue = 0;
    upgrader = AutoUpgrader();
    time = 0;
  }

  static ClientDatas::GameDatas& GD() { return DTCtr::GD(); }
  static LabPages& Lab() { return DTCtr::GD().LabPage; }
  static LabPages::SlotManagers::Slots& Slot(int i) { return *Lab().SlotManager.GetSlot(i); }
  static LabPages::CardManagers::Cards& Card(CardLabType type) {
    return Lab().CardManager.GetCard(type);
  }
  void Look() {
    upgrader.AfterFrame(time);
    time += AutoUpgrader::kInterval;
  }

  std::unique_ptr<HeadlessGame> headless;
  AutoUpgrader upgrader;
  double time = 0;
};

TEST_F(AutoUpgraderTest, TheCheapestUsefulCardGoesIntoTheEmptySlot) {
  struct Case {
    std::string name;
    std::vector<std::pair<CardLabType, int>> levels;
    std::vector<ArmyTroopsType> troops;  // owned besides the first Swordman
    std::vector<ArmyWallType> towers;    // built
    CardLabType expected;
  };
  const std::vector<Case> cases = {
      // Both Swordman cards cost 6 gems: the lower type wins the tie.
      {"tie", {}, {}, {}, CardLabType::SwordsmanCritDamage},
      {"lower level",
       {{CardLabType::SwordsmanCritDamage, 2}},
       {},
       {},
       CardLabType::SwordsmanCritChance},
      // Cards of troops not owned are cheaper but useless.
      {"owned troop",
       {{CardLabType::SwordsmanCritDamage, 1}, {CardLabType::SwordsmanCritChance, 1}},
       {ArmyTroopsType::Archer},
       {},
       CardLabType::ArcherDoubleShotChance},
      {"built tower",
       {{CardLabType::SwordsmanCritDamage, 3}, {CardLabType::SwordsmanCritChance, 3}},
       {},
       {ArmyWallType::ArrowTower},
       CardLabType::ArrowTowerDoubleShotChance},
      // 0.02 per level up to 0.5: level 25 is maxed, so the dearer card goes in.
      {"maxed",
       {{CardLabType::SwordsmanCritChance, 25}, {CardLabType::SwordsmanCritDamage, 5}},
       {},
       {},
       CardLabType::SwordsmanCritDamage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    for (const auto& [type, level] : c.levels) Card(type).Level.Level = level;
    for (ArmyTroopsType type : c.troops)
      GD().ArmyPage.ArmyTroopsManager.SetCreateAArmyTroops(type, ArmyTroopsRarity::Common);
    for (ArmyWallType type : c.towers)
      GD().ArmyPage.ArmyWallManager.GetArmyWall(type)->SetUnlock(true);
    // Enough for any card but the game speed (200), too few for a second lab slot (100).
    GD().Gem.GemValue = 60;
    const double price = Card(c.expected).Level.GetResearchPrice();

    Look();
    EXPECT_EQ(Slot(0).IdCard, static_cast<int>(c.expected));
    EXPECT_TRUE(Card(c.expected).CheckIsActiveResearch());
    EXPECT_EQ(GD().Gem.GemValue, 60 - price);
    EXPECT_EQ(upgrader.counts().researchesStarted, 1);
  }
}

TEST_F(AutoUpgraderTest, NoResearchWithoutAnEmptyBoughtSlotTheGemsOrAnOpenLab) {
  // The only bought slot is busy and a second one is too dear: nothing more starts.
  GD().Gem.GemValue = 90;
  Look();
  ASSERT_EQ(Slot(0).IdCard, static_cast<int>(CardLabType::SwordsmanCritDamage));
  Look();
  EXPECT_EQ(GD().Gem.GemValue, 84);
  EXPECT_FALSE(Card(CardLabType::SwordsmanCritChance).CheckIsActiveResearch());
  EXPECT_EQ(upgrader.counts().researchesStarted, 1);
  EXPECT_FALSE(Slot(1).CheckIsUnlock());

  // An empty slot, but fewer gems than the cheapest card costs.
  Slot(0).SetUnEquipCard();
  ASSERT_TRUE(Slot(0).CheckIsEmptySlot());
  GD().Gem.GemValue = 5;  // the cheapest card, the crit chance at level 0, costs 6
  Look();
  EXPECT_TRUE(Slot(0).CheckIsEmptySlot());
  EXPECT_EQ(GD().Gem.GemValue, 5);

  // Gems enough, but the lab is closed.
  GD().Gem.GemValue = 50;
  Lab().IsUnlock = false;
  Look();
  EXPECT_TRUE(Slot(0).CheckIsEmptySlot());
  EXPECT_EQ(upgrader.counts().researchesStarted, 1);
}

TEST_F(AutoUpgraderTest, TheNextLabSlotIsBoughtWhileAUsefulCardWaitsAndItIsTheCheapestBuy) {
  auto& army = GD().ArmyPage;
  army.IsUnlock = true;
  // Troop slots 1 to 3 are open, so the next one on sale costs 150 gems.
  for (int i = 1; i <= 3; ++i) army.ArmyTroopsManager.SlotManager.SetUnlockSlot(i, true);
  GD().Gem.GemValue = 6;
  Look();
  ASSERT_FALSE(Slot(0).CheckIsEmptySlot());

  // The lab slot (100) is the cheaper buy and the waiting card goes into it at once; the
  // troop slot is out of reach then.
  GD().Gem.GemValue = 150 + 6;
  Look();
  EXPECT_EQ(upgrader.counts().labSlotsBought, 1);
  EXPECT_EQ(upgrader.counts().slotsBought, 0);
  EXPECT_EQ(Slot(1).IdCard, static_cast<int>(CardLabType::SwordsmanCritChance));
  EXPECT_EQ(GD().Gem.GemValue, 50);

  // No useful card waits (both Swordman cards research, the game speed is maxed): the gems
  // go to the troop slot, though the next lab slot (250) would be affordable.
  Card(CardLabType::GameSpeed).Level.Level = 10;
  GD().Gem.GemValue = 260;
  Look();
  EXPECT_FALSE(Slot(2).CheckIsUnlock());
  EXPECT_EQ(upgrader.counts().labSlotsBought, 1);
  EXPECT_EQ(upgrader.counts().slotsBought, 1);
}

TEST_F(AutoUpgraderTest, PrestigesOnlyWhenTheGainIsWorthItOrTheRunHasStalled) {
  struct Case {
    std::string name;
    int stagesPast;  // whole stages past the threshold, -1 before it
    int defeatsOnLevel;
    bool pageOpen;
    bool expected;
  };
  const std::vector<Case> cases = {
      {"before the threshold, stalled", -1, 5, true, false},
      {"at the threshold, winning", 0, AutoUpgrader::kStallDefeats - 1, true, false},
      {"at the threshold, stalled", 0, AutoUpgrader::kStallDefeats, true, true},
      {"gain worth it, winning", 3, 0, true, true},
      {"gain worth it, page closed", 3, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    auto& prestige = GD().PrestigePage;
    prestige.IsUnlock = c.pageOpen;
    auto& stage = GD().BattlePage.StageManager;
    // The threshold is stage S + 1 as shown, StageCurrent S.
    stage.StageCurrent = static_cast<int>(prestige.GetPassStage()) - 1 + c.stagesPast;
    GD().Gem.GemValue = 0;
    const float income = prestige.GetNextIncome();
    Look();  // the run is seen on this level
    GD().Statistical.DeafeatCount += c.defeatsOnLevel;
    Look();
    EXPECT_EQ(prestige.Level, c.expected ? 2 : 1);
    ASSERT_EQ(upgrader.prestiges().size(), c.expected ? 1u : 0u);
    if (!c.expected) continue;
    EXPECT_EQ(prestige.Income, income);
    EXPECT_EQ(upgrader.prestiges()[0].income, income);
    EXPECT_EQ(upgrader.prestiges()[0].level, 2);
    EXPECT_EQ(stage.StageCurrent, 0);
  }
}

TEST_F(AutoUpgraderTest, DefeatsCountOnlyOnTheLevelTheRunStandsOn) {
  auto& prestige = GD().PrestigePage;
  prestige.IsUnlock = true;
  auto& stage = GD().BattlePage.StageManager;
  stage.StageCurrent = static_cast<int>(prestige.GetPassStage()) - 1;
  Look();
  GD().Statistical.DeafeatCount += AutoUpgrader::kStallDefeats - 1;
  Look();
  // The run moves on a level: the defeats before count no more.
  stage.LevelCurrent = 1;
  Look();
  GD().Statistical.DeafeatCount += 1;
  Look();
  EXPECT_EQ(prestige.Level, 1);
  GD().Statistical.DeafeatCount += AutoUpgrader::kStallDefeats - 1;
  Look();
  EXPECT_EQ(prestige.Level, 2);
  EXPECT_EQ(upgrader.prestiges().at(0).defeatsOnLevel, AutoUpgrader::kStallDefeats);
}

}  // namespace

}  // namespace lanehold
