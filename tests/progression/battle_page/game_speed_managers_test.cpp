/*
 * Checks the choice of game speed from a table of three entries, 0.5, 1.0 and 1.5, at indexes 0 to
 * 2. The third entry opens while the three boosters run together or the booster pack is owned. A
 * press steps through the allowed entries and wraps to 0, and `SetMaxSpeed` jumps to the fastest
 * one. The recorder `rec` notes the speeds that are applied.
 */
#include <gtest/gtest.h>

#include "progression/lab/lab_pages.hpp"
#include "progression/page_test_fixture.hpp"

namespace lanehold {

namespace {

using lanehold::UiRefresh;
using lanehold::test::PageTest;

class GameSpeedManagersTest : public PageTest {
 protected:
  static GroupPageDatas::BattlePages::GameSpeedManagers& speed() {
    return GD().BattlePage.GameSpeedManager;
  }
  static void SetBoosterRunning(GroupPageDatas::BattlePages::PowerBoosterManagers::Items& b,
                                bool running) {
    // A booster runs while a use is missing from its stock: 1 of 2 runs, 2 of 2 does not.
    b.Time.timesMax = 2;
    b.Time.times = running ? 1 : 2;
  }
  std::vector<int> Presses(int n) {
    std::vector<int> ids;
    for (int i = 0; i < n; ++i) {
      speed().SetChangeGameSpeed(false);
      ids.push_back(speed().IdSpeedCurrent);
    }
    return ids;
  }
};

TEST_F(GameSpeedManagersTest, WithoutAllBoostersTheButtonTogglesHalfAndNormal) {
  auto& boosters = GD().BattlePage.PowerBoosterManager;
  SetBoosterRunning(boosters.Attack, true);
  SetBoosterRunning(boosters.Health, true);
  SetBoosterRunning(boosters.Gold, false);
  EXPECT_EQ(speed().GetIdMaxSpeed(), 1);
  // The start is index 1, the highest allowed here, so the first press wraps to 0.
  EXPECT_EQ(Presses(3), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(rec.speeds, (std::vector<float>{0.5f, 1.0f, 0.5f}));
  EXPECT_EQ(rec.CountRefresh(UiRefresh::BattleTopBox), 3);
}

TEST_F(GameSpeedManagersTest, AllBoostersOrThePackOpenTheThirdEntry) {
  auto& boosters = GD().BattlePage.PowerBoosterManager;
  SetBoosterRunning(boosters.Attack, true);
  SetBoosterRunning(boosters.Health, true);
  SetBoosterRunning(boosters.Gold, true);
  // From 1 the press now reaches 2 before it wraps to 0.
  EXPECT_EQ(Presses(3), (std::vector<int>{2, 0, 1}));
  EXPECT_FLOAT_EQ(speed().GetMaxSpeedOrigin(), 1.5f);

  // One booster stops, so the pack alone has to keep the third entry open.
  SetBoosterRunning(boosters.Gold, false);
  boosters.IsOwned = true;
  speed().IdSpeedCurrent = 0;
  speed().SetMaxSpeed();
  EXPECT_EQ(speed().IdSpeedCurrent, 2);
  EXPECT_FLOAT_EQ(rec.speeds.back(), 1.5f);

  // A booster running out brings the fastest allowed speed back to the normal entry.
  boosters.IsOwned = false;
  speed().SetMaxSpeed();
  EXPECT_EQ(speed().IdSpeedCurrent, 1);
}

TEST_F(GameSpeedManagersTest, StartAppliesTheSavedChoiceUnchecked) {
  speed().IdSpeedCurrent = 2;  // saved while the boosters ran
  GD().BattlePage.ReIni();
  EXPECT_EQ(speed().IdSpeedCurrent, 2);
  EXPECT_EQ(rec.speeds, std::vector<float>{1.5f});
  // The next press brings it back within the allowed range.
  speed().SetChangeGameSpeed(false);
  // Index 2 lies above the allowed maximum of 1, so the press wraps to 0 instead of stepping to 3.
  EXPECT_EQ(speed().IdSpeedCurrent, 0);
}

TEST_F(GameSpeedManagersTest, LabResearchAddsToEverySpeed) {
  auto& card = GD().LabPage.CardManager.GetCard(CardLabType::GameSpeed);
  GD().LabPage.IsUnlock = true;
  card.Level.Level = 3;
  const float bonus = card.GetValue();
  ASSERT_GT(bonus, 0);
  // The research bonus is added to the table's speed, not multiplied with it.
  EXPECT_FLOAT_EQ(speed().GetSpeed(), 1.0f + bonus);
  // The origin value leaves the bonus out and stays at the table's 1.0.
  EXPECT_FLOAT_EQ(speed().GetMaxSpeedOrigin(), 1.0f);
}

}  // namespace

}  // namespace lanehold
