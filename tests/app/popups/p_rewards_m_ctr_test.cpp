#include "app/popups/p_rewards_m_ctr.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "app/popups/popup_test_fixture.hpp"
#include "common/recording_rewarded_adverts.hpp"
#include "progression/dt_ctr.hpp"
#include "util/f_script.hpp"

namespace lanehold {

namespace {

class PRewardsMCtrTest : public test::PopupFixture {
 protected:
  void Open(PRewardType type, ResourceOfGameType resource, int quantity) {
    PRewardsMCtr::Show(true, type, resource, quantity);
    Settle();
  }
  // Pickups may take their time to reach the counters.
  void LetPickupsLand() { RunReal(4); }

  test::RecordingRewardedAdverts adverts;
  std::vector<int>& kinds = adverts.kinds;
};

TEST_F(PRewardsMCtrTest, ClaimOncePaysTheQuantityAndLocksFurtherClicks) {
  PRewardsMCtr& r = popups->rewards();
  DTCtr::GD().Gem.GemValue = 10;
  Open(PRewardType::BoxQuest, ResourceOfGameType::Gem, 25);
  EXPECT_EQ(r.GemText().text, FScript::FormatNumber(25, 3, -1));
  EXPECT_TRUE(r.GemText().activeInHierarchy());
  EXPECT_FALSE(r.GoldText().activeInHierarchy());
  EXPECT_TRUE(r.X2Button().activeInHierarchy()) << "adverts are available";

  Click(r.X1Button());
  Click(r.X1Button());
  Click(r.X2Button());
  LetPickupsLand();
  EXPECT_DOUBLE_EQ(DTCtr::GD().Gem.GemValue, 35);
  EXPECT_TRUE(kinds.empty());
  EXPECT_FALSE(r.IsOpen());

  // A claim while the box is still scaling in pays, and the popup closes once it has opened.
  PRewardsMCtr::Show(true, PRewardType::BoxQuest, ResourceOfGameType::Gem, 5);
  RunReal(0.1);
  Click(r.X1Button());
  Settle();
  Settle();
  LetPickupsLand();
  EXPECT_DOUBLE_EQ(DTCtr::GD().Gem.GemValue, 40);
  EXPECT_FALSE(r.IsOpen());
}

TEST_F(PRewardsMCtrTest, ClaimTwiceWaitsForTheAdvertAndAFailureReleasesTheButtons) {
  PRewardsMCtr& r = popups->rewards();
  DTCtr::GD().Gold.GoldValue = 0;
  Open(PRewardType::BoxGiftPassWave, ResourceOfGameType::Gold, 300);
  EXPECT_TRUE(r.GoldText().activeInHierarchy());

  Click(r.X2Button());
  EXPECT_EQ(kinds, std::vector<int>{PRewardsMCtr::kAdKindBoxGiftPassWave});
  EXPECT_FALSE(r.X1Button().interactable);
  Click(r.X1Button());  // locked while the advert plays
  PRewardsMCtr::AdHandle(false);
  LetPickupsLand();
  EXPECT_DOUBLE_EQ(DTCtr::GD().Gold.GoldValue, 0);
  ASSERT_TRUE(r.IsOpen());
  EXPECT_TRUE(r.X2Button().interactable);

  Click(r.X2Button());
  PRewardsMCtr::AdHandle(true);
  PRewardsMCtr::AdHandle(true);  // a second report pays nothing more
  LetPickupsLand();
  EXPECT_DOUBLE_EQ(DTCtr::GD().Gold.GoldValue, 600);
  EXPECT_FALSE(r.IsOpen());

  // A quest box asks for its own advert kind.
  kinds.clear();
  Open(PRewardType::BoxQuest, ResourceOfGameType::Gold, 1);
  Click(r.X2Button());
  EXPECT_EQ(kinds, std::vector<int>{PRewardsMCtr::kAdKindBoxQuest});
}

// The game always offers the doubled claim; when no advert can be started it is released at
// once and the single claim still pays.
TEST_F(PRewardsMCtrTest, WithoutAdvertsTheDoubledClaimIsReleasedAndTheSingleOnePays) {
  PRewardsMCtr& r = popups->rewards();
  adverts.available = false;
  DTCtr::GD().Gem.GemValue = 0;
  Open(PRewardType::BoxQuest, ResourceOfGameType::Gem, 5);
  EXPECT_TRUE(r.X1Button().activeInHierarchy());
  Click(r.X2Button());
  EXPECT_EQ(kinds, std::vector<int>{PRewardsMCtr::kAdKindBoxQuest});
  EXPECT_FALSE(r.IsAdPending());
  EXPECT_TRUE(r.X1Button().interactable);
  Click(r.X1Button());
  LetPickupsLand();
  EXPECT_DOUBLE_EQ(DTCtr::GD().Gem.GemValue, 5);
  EXPECT_FALSE(r.IsOpen());
}

}  // namespace

}  // namespace lanehold
