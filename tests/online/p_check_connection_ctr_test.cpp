#include "online/p_check_connection_ctr.hpp"
#include "platform/headless/fixed_reachability.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace lanehold {

namespace {

struct PCheckConnectionTest : ::testing::Test {
  lanehold::FixedReachability net{false};
  PCheckConnectionCtr popup{net, true};
  // What the popup told its listeners (the game pauses and mutes on true).
  std::vector<bool> shown;
  Subscription listen = popup.shown.Subscribe([this](bool isShow) { shown.push_back(isShow); });
};

TEST_F(PCheckConnectionTest, TwoActionsWithoutAConnectionOpenThePopupOnce) {
  EXPECT_TRUE(PCheckConnectionCtr::Show());
  EXPECT_FALSE(PCheckConnectionCtr::Show());
  EXPECT_TRUE(PCheckConnectionCtr::_isShow);
  EXPECT_EQ(shown, std::vector<bool>{true});
}

TEST_F(PCheckConnectionTest, RetryDoesNothingUntilTheConnectionReturns) {
  ASSERT_TRUE(PCheckConnectionCtr::Show());
  popup.BtBack();
  popup.BtBack();
  EXPECT_TRUE(PCheckConnectionCtr::_isShow);
  EXPECT_EQ(shown.size(), 1u);
  net.reachable = true;
  popup.BtBack();
  EXPECT_FALSE(PCheckConnectionCtr::_isShow);
  EXPECT_EQ(shown, (std::vector<bool>{true, false}));
  popup.BtBack();
  EXPECT_EQ(shown.size(), 2u) << "a closed popup closes once";
  // With the connection back the next action goes through.
  EXPECT_FALSE(PCheckConnectionCtr::Show());
  // Losing it again opens the popup again.
  net.reachable = false;
  EXPECT_TRUE(PCheckConnectionCtr::Show());
}

TEST_F(PCheckConnectionTest, BackClosesOfflineAndStaysClosedUntilTheNetworkWasSeenAgain) {
  ASSERT_TRUE(PCheckConnectionCtr::Show());
  popup.BtGoOffline();
  EXPECT_FALSE(PCheckConnectionCtr::_isShow);
  EXPECT_EQ(shown, (std::vector<bool>{true, false}));
  EXPECT_TRUE(popup.IsHeldClosed());
  // An hour of auto-saves while still offline: the popup is not thrown back at the player.
  for (int minute = 0; minute < 60; ++minute) EXPECT_FALSE(PCheckConnectionCtr::Show());
  EXPECT_EQ(shown.size(), 2u);
  popup.BtGoOffline();
  EXPECT_EQ(shown.size(), 2u) << "a closed popup closes once";
  // One action that finds the network lifts the hold; the next loss asks again.
  net.reachable = true;
  EXPECT_FALSE(PCheckConnectionCtr::Show());
  EXPECT_FALSE(popup.IsHeldClosed());
  net.reachable = false;
  EXPECT_TRUE(PCheckConnectionCtr::Show());
  EXPECT_EQ(shown, (std::vector<bool>{true, false, true}));
}

TEST(PCheckConnection, AGameWithoutARemoteBackendNeverBlocks) {
  lanehold::FixedReachability net{false};
  PCheckConnectionCtr popup{net, false};
  EXPECT_FALSE(PCheckConnectionCtr::Show());
  EXPECT_FALSE(PCheckConnectionCtr::_isShow);
}

TEST(PCheckConnection, NoControllerNoPopup) {
  EXPECT_FALSE(PCheckConnectionCtr::Show());
}

}  // namespace

}  // namespace lanehold
