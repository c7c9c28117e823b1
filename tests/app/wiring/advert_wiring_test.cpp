#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "app/feedback/processing_overlay.hpp"
#include "app/popups/p_rewards_m_ctr.hpp"
#include "app/popups/popup_test_fixture.hpp"
#include "app/shell/game.hpp"
#include "app/shell/m_ctr.hpp"
#include "common/temp_dir.hpp"
#include "common/test_game_setup.hpp"
#include "online/plugin_managers_ctr.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/rewarded_adverts.hpp"

namespace lanehold {

namespace {

// A started game with its adverts up (the boot's advert step done by hand).
class AdvertWiringTest : public test::PopupFixture {
 protected:
  AdvertWiringTest() {
    EXPECT_TRUE(PluginManagersCtr::CheckLoadFirebase());
    EXPECT_TRUE(PluginManagersCtr::CheckLoadAd());
    EXPECT_TRUE(game.plugins().IsLoadAd());
    MCtr::SetPlayGame(true);
    AudioCtr::PlayBgrMusic(MusicId::BgrPlaybattle);
  }
  bool OverlayDrawn() {
    for (const DrawList::Command* c : Draw().Sorted()) {
      if (c->order == ProcessingOverlay::kOrder) return true;
    }
    return false;
  }
};

// While the advert plays the game is paused and muted under the dim overlay; then the rewards
// popup's doubled claim pays through its handler and everything comes back.
TEST_F(AdvertWiringTest, TheRewardsPopupsDoubledClaimPlaysAnAdvertUnderTheOverlay) {
  PRewardsMCtr& r = popups->rewards();
  DTCtr::GD().Gem.GemValue = 10;
  PRewardsMCtr::Show(true, PRewardType::BoxQuest, ResourceOfGameType::Gem, 25);
  Settle();
  Click(r.X2Button());
  EXPECT_TRUE(game.mctr().isPauseGame);
  EXPECT_TRUE(game.mctr().IsProcessedPanelShown());
  EXPECT_TRUE(game.audioDevice().IsMusicMuted());
  EXPECT_TRUE(game.processingOverlay().Panel().activeInHierarchy());
  RunReal(0.1);
  EXPECT_TRUE(OverlayDrawn());

  RunReal(5);
  EXPECT_DOUBLE_EQ(DTCtr::GD().Gem.GemValue, 60);
  EXPECT_FALSE(r.IsOpen());
  EXPECT_FALSE(game.mctr().isPauseGame);
  EXPECT_FALSE(game.audioDevice().IsMusicMuted());
  EXPECT_FALSE(OverlayDrawn());

  // Closed before its reward: nothing is paid and the buttons come back.
  game.simulatedAdverts().rates().closedEarly = 1;
  PRewardsMCtr::Show(true, PRewardType::BoxGiftPassWave, ResourceOfGameType::Gem, 25);
  Settle();
  Click(r.X2Button());
  EXPECT_FALSE(r.X1Button().interactable);
  RunReal(5);
  EXPECT_DOUBLE_EQ(DTCtr::GD().Gem.GemValue, 60);
  EXPECT_TRUE(r.IsOpen());
  EXPECT_TRUE(r.X2Button().interactable);
  EXPECT_FALSE(PRewardsMCtr::_isLockClick);
}

// Back from the background, the clock's return delay ignores a request silently.
TEST_F(AdvertWiringTest, ARequestWithinTheReturnDelayIsIgnored) {
  game.appEvents().DeliverFocus(false);
  game.appEvents().DeliverFocus(true);
  ASSERT_GT(game.mctr().timeDelay, 0);
  EXPECT_FALSE(RewardedAdverts::Request(RewardedAdverts::kFreeGems));
  EXPECT_FALSE(game.mctr().IsProcessedPanelShown());
  game.driver()->Step(static_cast<int64_t>(MCtr::kResumeDelayFrames) + 1);
  EXPECT_TRUE(RewardedAdverts::Request(RewardedAdverts::kFreeGems));
  EXPECT_TRUE(game.mctr().IsProcessedPanelShown());
}

// A settings file with an advert id of the wrong shape: the game starts and runs, without
// adverts.
TEST(AdvertSettingsFiles, ABadAdvertIdLeavesTheGameRunningWithoutAdverts) {
  test::TempDir tmp{"lanehold-adverts"};
  const auto file = tmp.path() / "settings.json";
  std::ofstream(file) << R"({"saveKey": "0123456789abcdefghijklmnopqrstuv",
                             "saveIv": "IV-of-16-chars..", "advertRewardedUnitId": "rewarded"})";
  GameSetup setup = test::TestGameSetup();
  setup.settingsFile = file;
  Game game(setup);
  game.driver()->RunRealSeconds(20);
  ASSERT_TRUE(game.lctr().IsDone());
  EXPECT_TRUE(game.plugins().IsLoadAdDone());
  EXPECT_FALSE(game.plugins().IsLoadAd());
  EXPECT_FALSE(RewardedAdverts::Request(RewardedAdverts::kFreeGems));
  EXPECT_TRUE(game.mctr().isPlayGame);
}

}  // namespace

}  // namespace lanehold
