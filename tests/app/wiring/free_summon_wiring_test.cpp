#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/popups/p_rewards_m_ctr.hpp"
#include "app/popups/popup_test_fixture.hpp"
#include "app/shell/game.hpp"
#include "app/shell/m_ctr.hpp"
#include "common/temp_dir.hpp"
#include "common/test_game_setup.hpp"
#include "online/plugin_managers_ctr.hpp"
#include "progression/dt_ctr.hpp"
#include "util/date_time.hpp"

namespace lanehold {

namespace {

using Summon = GroupPageDatas::ArmyPages::ArmyTroopsManagers::SummonManagers;

Summon& TheSummon() {
  return DTCtr::GD().ArmyPage.ArmyTroopsManager.SummonManager;
}

// A started game with its adverts up and the army page open with a full free-summon stock.
class FreeSummonAdvertTest : public test::PopupFixture {
 protected:
  FreeSummonAdvertTest() {
    EXPECT_TRUE(PluginManagersCtr::CheckLoadFirebase());
    EXPECT_TRUE(PluginManagersCtr::CheckLoadAd());
    MCtr::SetPlayGame(true);
    auto& army = DTCtr::GD().ArmyPage;
    army.IsUnlock = true;
    army.Ini();
    MCtr::StartSystemTime();
  }
};

// The rewards popup and the free summon share reward kind 1: each pays only for the advert it
// asked for.
TEST_F(FreeSummonAdvertTest, EachFeatureOfTheSharedKindPaysOnlyItsOwnAdvert) {
  auto& army = DTCtr::GD().ArmyPage.ArmyTroopsManager;
  const int owned = army.GetCountTroops();
  const int uses = TheSummon().Time.times;
  ASSERT_GT(uses, 0);

  DTCtr::GD().Gem.GemValue = 0;
  PRewardsMCtr::Show(true, PRewardType::BoxGiftPassWave, ResourceOfGameType::Gem, 25);
  Settle();
  Click(popups->rewards().X2Button());
  RunReal(5);
  EXPECT_DOUBLE_EQ(DTCtr::GD().Gem.GemValue, 50);
  EXPECT_EQ(army.GetCountTroops(), owned);
  EXPECT_EQ(TheSummon().Time.times, uses);

  const double gems = DTCtr::GD().Gem.GemValue;
  TheSummon().SetSummonFree();
  RunReal(5);
  EXPECT_EQ(army.GetCountTroops(), owned + 2);
  EXPECT_EQ(TheSummon().Time.times, uses - 1);
  EXPECT_EQ(TheSummon().Count, 0);
  EXPECT_DOUBLE_EQ(DTCtr::GD().Gem.GemValue, gems);
}

// The free uses come back while the game is closed: the next start counts them.
class FreeSummonRefill : public ::testing::Test {
 protected:
  std::unique_ptr<Game> BootGame() {
    GameSetup setup = test::TestGameSetup();
    setup.dataDir = dir.path();
    return test::BootGame(setup);
  }

  test::TempDir dir;
};

// The game clock follows the backend's time, which a test cannot move; the stored refill
// deadline is moved back instead, as if the game had been closed for that long.
void CloseFor(Game& game, int64_t ticks) {
  TheSummon().Time.timeTick -= ticks;
  game.appEvents().DeliverQuit();
}

TEST_F(FreeSummonRefill, UsesRefillWhileTheGameIsClosed) {
  int max = 0;
  {
    auto game = BootGame();
    DTCtr::GD().ArmyPage.CheckSetUnlock(true);
    max = TheSummon().Time.timesMax;
    ASSERT_GT(max, 0);
    for (int i = 0; i < max; ++i) TheSummon().SetSummon(true);
    ASSERT_EQ(TheSummon().Time.times, 0);
    ASSERT_EQ(DTCtr::GD().Statistical.ArmyTroopsSummonCount, 2 * max);
    CloseFor(*game, 31 * kTicksPerMinute);
  }

  // Half an hour later one use is back and the army tab shows its dot.
  {
    auto game = BootGame();
    game->driver()->RunRealSeconds(max + 2);
    EXPECT_EQ(TheSummon().Time.times, 1);
    // The refill timer still shows while a larger stock is short.
    EXPECT_EQ(TheSummon().CheckIsShowBoxTime(), max > 1);
    EXPECT_TRUE(DTCtr::GD().ArmyPage.GetisShowRedNoti());
    CloseFor(*game, 5 * 60 * kTicksPerMinute);
  }

  // Hours later the stock is full again.
  auto game = BootGame();
  game->driver()->RunRealSeconds(max + 2);
  EXPECT_EQ(TheSummon().Time.times, max);
  EXPECT_FALSE(TheSummon().CheckIsShowBoxTime());
  EXPECT_TRUE(DTCtr::GD().ArmyPage.GetisShowRedNoti());
  EXPECT_EQ(DTCtr::GD().Statistical.ArmyTroopsSummonCount, 2 * max);
}

}  // namespace

}  // namespace lanehold
