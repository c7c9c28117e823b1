/*
 * Exercises a bar with two drawn widths: the front one takes a new value at once, while the second
 * trails behind it in game time. The fixture gives each test its own engine and bar, SetValue
 * starts a change, and RunSeconds steps frames so the trail can move. ExpectWidths then ties the
 * drawn sizes to the stored values.
 */
#include "app/feedback/bar_value_ctr.hpp"

#include <gtest/gtest.h>

#include "battle/common_assets.hpp"
#include "engine/engine.hpp"

namespace lanehold {

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct BarValueCtrTest : ::testing::Test {
  void RunSeconds(double seconds) {
    // The 1e-9 slack keeps rounding in the summed frame times from adding one more frame. The loop
    // relies on engine.Time() advancing, so the paused stretch below counts frames instead.
    const double until = engine.Time() + seconds;
    while (engine.Time() < until - 1e-9) engine.Frame(kFrame);
  }
  // The drawn widths must follow the values.
  void ExpectWidths() const {
    const lanehold::Vector2 sz = CommonAssets().szBar;
    EXPECT_FLOAT_EQ(bar._recValue.x, bar._valueTemp * sz.x);
    EXPECT_FLOAT_EQ(bar._recValueWhite.x, bar._valueTemp1 * sz.x);
    EXPECT_FLOAT_EQ(bar._recValue.y, sz.y);
    EXPECT_FLOAT_EQ(bar._recValueWhite.y, sz.y);
  }

  lanehold::Engine engine;
  BarValueCtr bar{engine};
};

TEST_F(BarValueCtrTest, FirstShowTrailsDownFromFullInGameTime) {
  EXPECT_FALSE(bar.IsShow());
  bar.SetValue(0.4f, false);
  EXPECT_TRUE(bar.IsShow());
  EXPECT_FLOAT_EQ(bar._valueTemp, 0.4f);
  EXPECT_FLOAT_EQ(bar._valueTemp1, 1.0f);
  ExpectWidths();

  // Halfway through the drop, 1.0 - 0.6 / 2 = 0.7. The 0.02 tolerance covers one frame at that
  // rate, about 0.017.
  RunSeconds(0.3);
  EXPECT_NEAR(bar._valueTemp1, 0.7f, 0.02f);
  EXPECT_TRUE(bar.IsRefreshing());
  ExpectWidths();

  // Paused: game time stands still and so does the trailing bar.
  engine.SetTimeScale(0);
  const float held = bar._valueTemp1;
  for (int i = 0; i < 30; ++i) engine.Frame(kFrame);
  EXPECT_FLOAT_EQ(bar._valueTemp1, held);
  engine.SetTimeScale(1);

  // With the 0.3 s before the pause this makes 0.62 s of game time, just past the 0.6 s the drop
  // takes.
  RunSeconds(0.32);
  EXPECT_FLOAT_EQ(bar._valueTemp1, 0.4f);
  EXPECT_FALSE(bar.IsRefreshing());
  ExpectWidths();
}

TEST_F(BarValueCtrTest, RiseMovesBothBarsAtOnceAndDropLeavesTheTrail) {
  bar.SetValue(0.4f, false);
  RunSeconds(0.7);
  bar.SetValue(0.7f, false);
  EXPECT_FLOAT_EQ(bar._valueTemp, 0.7f);
  EXPECT_FLOAT_EQ(bar._valueTemp1, 0.7f);
  EXPECT_FALSE(bar.IsRefreshing());
  ExpectWidths();

  bar.SetValue(0.2f, true);
  EXPECT_FLOAT_EQ(bar._valueTemp, 0.2f);
  EXPECT_FLOAT_EQ(bar._valueTemp1, 0.7f);
  // The drop is 0.5 here, so 0.25 s reaches the middle, 0.45.
  RunSeconds(0.25);
  EXPECT_NEAR(bar._valueTemp1, 0.45f, 0.02f);
  RunSeconds(0.3);
  EXPECT_FLOAT_EQ(bar._valueTemp1, 0.2f);
  ExpectWidths();
}

TEST_F(BarValueCtrTest, BelowZeroIsStoredAsZero) {
  bar.SetValue(0.5f, false);
  RunSeconds(0.6);
  bar.SetValue(-0.3f, false);
  EXPECT_FLOAT_EQ(bar._valueTemp, 0.0f);
  EXPECT_FLOAT_EQ(bar._valueTemp1, 0.5f);
  EXPECT_FLOAT_EQ(bar._recValue.x, 0.0f);
  // The trail runs from 0.5 to the stored 0, not to -0.3.
  RunSeconds(0.6);
  EXPECT_FLOAT_EQ(bar._valueTemp1, 0.0f);
}

TEST_F(BarValueCtrTest, HidingOrDisablingZeroesAndTheNextShowStartsFull) {
  bar.SetValue(0.6f, false);
  // Hidden while the trail is still running, so this must also stop the refresh.
  bar.SetShow(false);
  EXPECT_FALSE(bar.IsShow());
  EXPECT_FLOAT_EQ(bar._valueTemp, 0.0f);
  EXPECT_FLOAT_EQ(bar._valueTemp1, 0.0f);
  EXPECT_FALSE(bar.IsRefreshing());
  ExpectWidths();

  bar.SetValue(0.3f, false);
  EXPECT_FLOAT_EQ(bar._valueTemp1, 1.0f);
  RunSeconds(0.8);
  EXPECT_FLOAT_EQ(bar._valueTemp1, 0.3f);

  // Switching the object off directly counts as hiding: the old values are gone.
  bar._box.SetActive(false);
  bar.SetValue(0.25f, false);
  EXPECT_TRUE(bar.IsShow());
  EXPECT_FLOAT_EQ(bar._valueTemp, 0.25f);
  EXPECT_FLOAT_EQ(bar._valueTemp1, 1.0f);
}

TEST_F(BarValueCtrTest, IdleTriggerPopsBriefly) {
  bar.SetValue(1.0f, false);
  EXPECT_FLOAT_EQ(bar._anim.Scale(engine.Time()), 1.0f);
  bar.SetValue(0.8f, true);
  EXPECT_EQ(bar._anim.idleTriggers, 1);
  RunSeconds(0.1);
  EXPECT_GT(bar._anim.Scale(engine.Time()), 1.05f);
  // The pop is over 0.4 s after the trigger.
  RunSeconds(0.3);
  EXPECT_FLOAT_EQ(bar._anim.Scale(engine.Time()), 1.0f);
}

}  // namespace

}  // namespace lanehold
