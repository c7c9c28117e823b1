#include "online/p_check_connection_ctr.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace lanehold {

namespace {

struct PCheckConnectionTest : ::testing::Test {
  lanehold::FixedReachability net{false};
  PCheckConnectionCtr popup{net, true};
  std::vector<bool> pauses;
  std::vector<bool> mutes;
  void SetUp() override {
    popup.pauseGame = [this](bool isPause) {
      pauses.push_back(isPause);
      return true;
    };
    popup.setMute = [this](bool isMute) { mutes.push_back(isMute); };
  }
};

TEST_F(PCheckConnectionTest, TwoActionsWithoutAConnectionOpenThePopupOnce) {
  EXPECT_TRUE(PCheckConnectionCtr::Show());
  EXPECT_FALSE(PCheckConnectionCtr::Show());
  EXPECT_TRUE(PCheckConnectionCtr::_isShow);
  EXPECT_EQ(pauses, std::vector<bool>{true});
  EXPECT_EQ(mutes, std::vector<bool>{true});
}

TEST_F(PCheckConnectionTest, RetryDoesNothingUntilTheConnectionReturns) {
  ASSERT_TRUE(PCheckConnectionCtr::Show());
  popup.BtBack();
  popup.BtBack();
  EXPECT_TRUE(PCheckConnectionCtr::_isShow);
  EXPECT_EQ(pauses.size(), 1u);
  net.reachable = true;
  popup.BtBack();
  EXPECT_FALSE(PCheckConnectionCtr::_isShow);
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
  EXPECT_EQ(mutes, (std::vector<bool>{true, false}));
  // With the connection back the next action goes through.
  EXPECT_FALSE(PCheckConnectionCtr::Show());
  // Losing it again opens the popup again.
  net.reachable = false;
  EXPECT_TRUE(PCheckConnectionCtr::Show());
}

TEST_F(PCheckConnectionTest, ResumesOnlyAGameThePopupPaused) {
  popup.pauseGame = [this](bool isPause) {
    pauses.push_back(isPause);
    return false;  // the game was not running
  };
  ASSERT_TRUE(PCheckConnectionCtr::Show());
  net.reachable = true;
  popup.BtBack();
  EXPECT_EQ(pauses, std::vector<bool>{true});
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
