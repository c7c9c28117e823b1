#include <gtest/gtest.h>

#include "app/popups/popup_test_fixture.hpp"
#include "app/shell/game.hpp"
#include "app/shell/m_ctr.hpp"
#include "online/plugin_managers_ctr.hpp"
#include "progression/dt_ctr.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"

namespace lanehold {

namespace {

using Boosters = GroupPageDatas::BattlePages::PowerBoosterManagers;

Boosters& TheBoosters() {
  return DTCtr::GD().BattlePage.PowerBoosterManager;
}

GroupPageDatas::BattlePages::GameSpeedManagers& TheSpeed() {
  return DTCtr::GD().BattlePage.GameSpeedManager;
}

// A started game with its adverts up, the boosters open and their clock running, at ×1.
class PowerBoosterGameTest : public test::PopupFixture {
 protected:
  PowerBoosterGameTest() {
    EXPECT_TRUE(PluginManagersCtr::CheckLoadFirebase());
    EXPECT_TRUE(PluginManagersCtr::CheckLoadAd());
    MCtr::SetPlayGame(true);
    auto& battle = DTCtr::GD().BattlePage;
    battle.Ini();
    battle.ReIni();
    TheBoosters().CheckSetUnlock(true);
    MCtr::StartSystemTime();
  }
  float Clock() { return game.engine().TimeScale(); }
  // The stored deadline moves instead of the backend's clock: the gold booster's last
  // missing use is due now.
  static void EndGoldBooster() { TheBoosters().Gold.Time.timeTick = FScript::GetCurrentTime(); }
};

TEST_F(PowerBoosterGameTest, TheAdvertActivatesAndExpiryRestoresTheSpeedAlsoDuringAPause) {
  ASSERT_EQ(TheSpeed().IdSpeedCurrent, 1);
  TheBoosters().Attack.SetAtive();
  TheBoosters().Health.SetAtive();
  const int uses = TheBoosters().Gold.Time.times;
  ASSERT_TRUE(TheBoosters().SetAtiveWithVideo(2));
  EXPECT_FALSE(TheBoosters().SetAtiveWithVideo(0)) << "one advert at a time";
  RunReal(5);
  EXPECT_EQ(TheBoosters().Gold.Time.times, uses - 1);
  EXPECT_EQ(TheSpeed().IdSpeedCurrent, 2);
  EXPECT_FLOAT_EQ(Clock(), TheSpeed().GetSpeed());
  EXPECT_FLOAT_EQ(TheSpeed().GetMaxSpeedOrigin(), 1.5f);

  // Run out while paused: the game stays frozen, and the chosen speed returns on resume.
  MCtr::SetGamePause(true);
  EndGoldBooster();
  RunReal(2);
  EXPECT_FALSE(TheBoosters().Gold.GetIsActive());
  EXPECT_EQ(TheSpeed().IdSpeedCurrent, 1);
  EXPECT_FLOAT_EQ(Clock(), 0.0f);
  MCtr::SetGamePause(false);
  EXPECT_FLOAT_EQ(Clock(), TheSpeed().GetSpeed());
  EXPECT_FLOAT_EQ(TheSpeed().GetMaxSpeedOrigin(), 1.0f);
}

TEST_F(PowerBoosterGameTest, TheSpeedPressedWhilePausedIsAppliedOnResume) {
  MCtr::SetGamePause(true);
  TheSpeed().SetChangeGameSpeed(false);
  ASSERT_EQ(TheSpeed().IdSpeedCurrent, 0);
  EXPECT_FLOAT_EQ(Clock(), 0.0f);
  MCtr::SetGamePause(false);
  EXPECT_FLOAT_EQ(Clock(), TheSpeed().GetSpeed());
  EXPECT_LT(Clock(), 1.0f);
}

}  // namespace

}  // namespace lanehold
