#include "app/popups/p_rewards_m_ctr.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "app/popups/popup_test_fixture.hpp"
#include "progression/dt_ctr.hpp"
#include "util/f_script.hpp"

namespace lanehold {

namespace {

class PRewardsMCtrTest : public test::PopupFixture {
 protected:
  PRewardsMCtrTest() {
    popups->rewards().requestRewardedAd = [this](int kind) {
      kinds.push_back(kind);
      return true;
    };
  }
  void Open(PRewardType type, ResourceOfGameType resource, int quantity) {
    PRewardsMCtr::Show(true, type, resource, quantity);
    Settle();
  }
  // Pickups may take their time to reach the counters.
  void LetPickupsLand() { RunReal(4); }

  std::vector<int> kinds;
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

TEST_F(PRewardsMCtrTest, WithoutAdvertsOnlyTheSingleClaimIsOffered) {
  PRewardsMCtr& r = popups->rewards();
  r.isAdAvailable = [] { return false; };
  Open(PRewardType::BoxQuest, ResourceOfGameType::Gem, 5);
  EXPECT_TRUE(r.X1Button().activeInHierarchy());
  EXPECT_FALSE(r.X2Button().activeInHierarchy());
}

}  // namespace

}  // namespace lanehold
