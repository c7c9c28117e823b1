#include <gtest/gtest.h>

#include "common/headless_runtime.hpp"
#include "online/app_review_ctr.hpp"
#include "online/p_review_ctr.hpp"
#include "platform/headless/recording_link_opener.hpp"
#include "progression/dt_ctr.hpp"

namespace lanehold {

namespace {

struct AppReviewTest : ::testing::Test {
  test::HeadlessRuntime rt;
  DTCtr dt;
  RecordingLinkOpener links;
  PReviewCtr popup{links, "https://store.example/lanehold"};
  AppReviewCtr review{rt.engine};
};

TEST_F(AppReviewTest, OpensAfterTheWaitsAndNeverAgainAfterAYes) {
  review.CheckShowAppReview();
  rt.driver.RunRealSeconds(0.9);
  EXPECT_FALSE(popup.IsShown());
  rt.driver.RunRealSeconds(0.2);
  ASSERT_TRUE(popup.IsShown());

  popup.BtYes();
  EXPECT_FALSE(popup.IsShown());
  EXPECT_TRUE(DTCtr::GD().System.IsReview);
  EXPECT_EQ(links.opened, std::vector<std::string>{"https://store.example/lanehold"});

  review.CheckShowAppReview();
  rt.driver.RunRealSeconds(5);
  EXPECT_FALSE(popup.IsShown());
  EXPECT_EQ(links.opened.size(), 1u);
}

TEST_F(AppReviewTest, NoOnlyClosesAndTheNextRequestAsksAgain) {
  review.CheckShowAppReview();
  rt.driver.RunRealSeconds(1.1);
  ASSERT_TRUE(popup.IsShown());
  popup.BtNo();
  EXPECT_FALSE(popup.IsShown());
  EXPECT_FALSE(DTCtr::GD().System.IsReview);
  EXPECT_TRUE(links.opened.empty());
  review.CheckShowAppReview();
  rt.driver.RunRealSeconds(1.1);
  EXPECT_TRUE(popup.IsShown());
}

TEST_F(AppReviewTest, WaitsForTheTutorialToClose) {
  review.isTutorialShowing = true;
  review.CheckShowAppReview();
  rt.driver.RunRealSeconds(10);
  EXPECT_FALSE(popup.IsShown());
  review.isTutorialShowing = false;
  rt.driver.RunRealSeconds(0.4);
  EXPECT_FALSE(popup.IsShown());
  rt.driver.RunRealSeconds(0.2);
  EXPECT_TRUE(popup.IsShown());
}

}  // namespace

}  // namespace lanehold
