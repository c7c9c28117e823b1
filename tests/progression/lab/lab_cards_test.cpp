/*
 * Checks how a lab card turns its level into a research price, a duration, a bonus value and
 * display text, first on bare tuning items and then on the cards of a lab. A card takes its
 * numbers from the tuning entry of its type in the shared configuration, so a test that edits the
 * entry changes what the card answers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lab_test_fixture.hpp"

namespace lanehold {

namespace test {
namespace {

using Items = ConfigDatas::LabPageManagers::Items;

// Prices fit 2 * level + 6 + level / 5 in whole numbers, so level 5 costs 10 + 6 + 1 = 17;
// GameSpeed has its own scale, 200 + 100 * level. Times fit 70 + 60 * level + level / 2 seconds,
// capped at 7200: level 117 gives 70 + 7020 + 58 = 7148, while 118 would give 7209.
TEST(LabItemsTest, ResearchPriceAndTimeByLevel) {
  struct Case {
    int level;
    CardLabType type;
    float price;
    int seconds;
  };
  const Case cases[] = {
      {0, CardLabType::HorsemanAvoid, 6, 70},
      {1, CardLabType::HorsemanAvoid, 8, 130},
      {5, CardLabType::CrystalTowerGold, 17, 372},
      {117, CardLabType::MageRevivalTime, 2 * 117 + 6 + 23, 7148},
      {118, CardLabType::MageRevivalTime, 2 * 118 + 6 + 23, 7200},
      {500, CardLabType::MageRevivalTime, 2 * 500 + 6 + 100, 7200},
      {0, CardLabType::GameSpeed, 200, 70},
      {3, CardLabType::GameSpeed, 500, 251},
  };
  const Items item;
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(item.GetResearchPrice(c.level, c.type), c.price) << c.level;
    EXPECT_EQ(item.GetTime(c.level), c.seconds) << c.level;
  }
}

TEST(LabItemsTest, ValueIsCappedAndRemembersTheRawProduct) {
  Items item;
  item.ValueY = 0.25f;
  item.ValueMax = 1;
  EXPECT_FLOAT_EQ(item.GetValue(3), 0.75f);
  // 6 * 0.25 is 1.5: the caller gets the cap, while _result keeps 1.5, which is what puts
  // CheckIsMax above the cap.
  EXPECT_FLOAT_EQ(item.GetValue(6), 1.0f);
  EXPECT_FLOAT_EQ(item._result, 1.5f);
  EXPECT_TRUE(item.CheckIsMax());
  EXPECT_FLOAT_EQ(item.GetValue(4), 1.0f);
  EXPECT_FALSE(item.CheckIsMax());  // 1 is not above the cap
}

class LabCardsTest : public LabTest {
 protected:
  // A card whose tuning is 0.25 per level up to 1.
  Cards& QuarterCard(int level) {
    // This writes into the shared configuration; the fixture loads it afresh for each test, so the
    // change does not carry over.
    auto& item = *GC().LabPage.GetCard(CardLabType::StonemanInvincible);
    item.ValueY = 0.25f;
    item.ValueMax = 1;
    Cards& card = Card(CardLabType::StonemanInvincible);
    card.Level.Level = level;
    return card;
  }
  static ConfigDatas::GameConfigs& GC() { return DTCtr::GC(); }
};

// The check looks one level ahead: level 3 leads to 4 * 0.25 = 1, not above the cap, and level 4
// leads to 1.25, which is.
TEST_F(LabCardsTest, MaxedOnceTheNextLevelPassesTheCap) {
  Lab().Ini();
  EXPECT_FALSE(QuarterCard(3).Level.GetIsMaxLevel());
  EXPECT_TRUE(QuarterCard(4).Level.GetIsMaxLevel());
  // The answer does not depend on which value was computed last.
  Cards& card = QuarterCard(3);
  card.GetValue();
  EXPECT_FALSE(card.Level.GetIsMaxLevel());
}

TEST_F(LabCardsTest, ValueWhileLockedCountsOnlyAWholeCharge) {
  Lab().Ini();
  Cards& card = QuarterCard(2);
  // Level 2 gives 0.5, which a locked lab drops to 0; level 6 gives 1.5, capped to 1, and that
  // counts even while locked.
  EXPECT_FLOAT_EQ(card.GetValue(), 0);
  card.Level.Level = 6;
  EXPECT_FLOAT_EQ(card.GetValue(), 1);
  Lab().IsUnlock = true;
  card.Level.Level = 2;
  EXPECT_FLOAT_EQ(card.GetValue(), 0.5f);
  // A new game reads 0 on every card.
  card.Level.Level = 0;
  for (int i = 0; i < 15; ++i) {
    EXPECT_FLOAT_EQ(Card(static_cast<CardLabType>(i)).GetValue(), 0) << i;
  }
  // A type outside the enumeration answers with nothing rather than out of range.
  EXPECT_FLOAT_EQ(Lab().CardManager.GetCard(static_cast<CardLabType>(40)).GetValue(), 0);
}

TEST_F(LabCardsTest, CardWithoutTuningGivesNothingAndCannotBeResearched) {
  DTCtr::GC().LabPage.TotalCard.erase("HorsemanAvoid");
  NewOpenLab(1000);
  Cards& card = Card(CardLabType::HorsemanAvoid);
  card.Level.Level = 3;
  EXPECT_FLOAT_EQ(card.GetValue(), 0);
  // A card with no tuning counts as maxed, and the request below must start no research and spend
  // no gems.
  EXPECT_TRUE(card.Level.GetIsMaxLevel());
  Lab().SlotManager.SetEqipACard(card);
  EXPECT_FALSE(card.CheckIsActiveResearch());
  EXPECT_EQ(GD().Gem.GemValue, 1000);
}

TEST_F(LabCardsTest, AFinishedGameSpeedResearchSpeedsTheGameAtOnce) {
  NewOpenLab(0);
  std::vector<float> chosen;
  const Subscription speeds =
      events.gameSpeedChosen.Subscribe([&chosen](float speed) { chosen.push_back(speed); });
  Card(CardLabType::SwordsmanCritChance).SetCompleteResearch();
  EXPECT_TRUE(chosen.empty());
  // Shipped tuning: 0.1 per level on top of the chosen 1.0.
  Card(CardLabType::GameSpeed).SetCompleteResearch();
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_FLOAT_EQ(chosen[0], 1.1f);
}

TEST_F(LabCardsTest, DisplaysOfValueAndTime) {
  NewOpenLab(0);
  struct Case {
    CardLabType type;
    int level;
    const char* now;
    const char* next;
  };
  // Shipped tuning: crit damage 0.1, crit chance 0.02, stun time 0.1 per level; game speed
  // 0.1 on top of the 1.0 speed.
  const Case cases[] = {
      {CardLabType::SwordsmanCritDamage, 5, "150%", "160%"},
      {CardLabType::SwordsmanCritChance, 3, "6%", "8%"},
      {CardLabType::SpearmanStunTime, 3, "0.3s", "0.4s"},
      {CardLabType::GameSpeed, 1, "x1.1", "x1.2"},
      {CardLabType::SwordsmanCritChance, 0, "0%", "2%"},
  };
  for (const Case& c : cases) {
    Cards& card = Card(c.type);
    card.Level.Level = c.level;
    // Crit damage is shown on top of 100%, so 5 * 0.1 reads 150%, whereas a crit chance of 3 *
    // 0.02 reads just 6%.
    EXPECT_EQ(card.GetValueUi(), c.now) << c.level;
    EXPECT_EQ(card.GetValueNextUi(), c.next) << c.level;
  }
  Cards& card = Card(CardLabType::ArrowTowerDoubleShotChance);
  card.Level.Level = 117;
  EXPECT_EQ(card.GetTimetUi(), "01:59:08s");
  card.Level.Level = 0;
  EXPECT_EQ(card.GetTimetUi(), "00:01:10s");
}

}  // namespace
}  // namespace test

}  // namespace lanehold
