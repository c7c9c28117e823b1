/*
 * Checks the popup that shows the summon rates for a level, with the player's level as the
 * starting point and the arrows as the way to the others. Browsing moves the popup's own level
 * alone; the stored one, written straight into the game data before the popup is shown, must come
 * out unchanged. At both ends of the configured range browsing stops and the arrow pointing
 * outward is hidden.
 */
#include <gtest/gtest.h>

#include "app/popups/p_summon_level_ctr.hpp"
#include "app/popups/popup_test_fixture.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"

namespace lanehold {

namespace {

class PSummonLevelCtrTest : public test::PopupFixture {
 protected:
  PSummonLevelCtr& p = popups->summonLevel();
  static int& Level() { return DTCtr::GD().ArmyPage.ArmyTroopsManager.SummonManager.Level; }
  static float Weight(int level, ArmyTroopsRarity r) {
    return DTCtr::GC()
        .ArmyPage.ArmyManager.ArmyTroopsManager.Summon.Rarity[static_cast<size_t>(level)]
        .GetRarityValue(r);
  }
};

TEST_F(PSummonLevelCtrTest, OpensAtThePlayersLevelAndBrowsesWithoutChangingIt) {
  Level() = 1;
  PSummonLevelCtr::Show(true);
  Settle();
  ASSERT_TRUE(p.IsOpen());
  EXPECT_EQ(p.BrowsedLevel(), 1);
  // Stored levels count from 0 and the label from 1, so 1 reads lvl.2.
  EXPECT_EQ(p.LevelText().text, "lvl.2");
  EXPECT_EQ(p.RateText(ArmyTroopsRarity::Rare).text, "9.68%");
  EXPECT_EQ(p.RateText(ArmyTroopsRarity::Mythical).text, "0.1%");

  Click(p.LeftArrow());
  EXPECT_EQ(p.BrowsedLevel(), 0);
  EXPECT_EQ(p.LevelText().text, "lvl.1");
  EXPECT_EQ(p.RateText(ArmyTroopsRarity::Common).text, "90%");
  // A weight of 0 shows in the dim colour, a weight that can come out in the bright one.
  ASSERT_EQ(Weight(0, ArmyTroopsRarity::Legendary), 0);
  EXPECT_EQ(p.RateText(ArmyTroopsRarity::Legendary).text, "0%");
  EXPECT_NE(p.RateText(ArmyTroopsRarity::Legendary).textColor,
            p.RateText(ArmyTroopsRarity::Common).textColor);
  EXPECT_FALSE(p.LeftArrow().activeSelf());
  EXPECT_TRUE(p.RightArrow().activeSelf());
  // A direct call gets past the hidden arrow, so the lower bound has to hold in the method itself.
  p.SetChangeLevel(true);
  EXPECT_EQ(p.BrowsedLevel(), 0);

  Click(p.RightArrow());
  Click(p.RightArrow());
  EXPECT_EQ(p.BrowsedLevel(), 2);
  EXPECT_EQ(Level(), 1);
}

// 31 is one past the last level that can be browsed, 30, so the popup falls back to 30 and its
// label reads lvl.31.
TEST_F(PSummonLevelCtrTest, TheFinalLevelBrowsesAsTheLastConfiguredOne) {
  Level() = 31;
  PSummonLevelCtr::Show(true);
  Settle();
  EXPECT_EQ(p.BrowsedLevel(), 30);
  EXPECT_EQ(p.LevelText().text, "lvl.31");
  EXPECT_FALSE(p.RightArrow().activeSelf());
  EXPECT_TRUE(p.LeftArrow().activeSelf());
  EXPECT_EQ(p.RateText(ArmyTroopsRarity::Common).text, "41.61%");
  p.SetChangeLevel(false);
  EXPECT_EQ(p.BrowsedLevel(), 30);
  EXPECT_EQ(Level(), 31);
}

}  // namespace

}  // namespace lanehold
