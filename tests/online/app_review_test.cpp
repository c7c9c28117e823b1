/*
 * Follows the review request from its trigger to the player's answer on a headless runtime. A
 * request starts a wait that RunRealSeconds moves forward, then the popup opens; a yes sets
 * IsReview and opens the store link, while a no just closes it. IsReview is saved state shared
 * through DTCtr, whereas the memory of having asked belongs to one AppReviewCtr.
 */
#include <gtest/gtest.h>

#include "common/headless_runtime.hpp"
#include "online/app_review_ctr.hpp"
#include "online/p_review_ctr.hpp"
#include "platform/headless/recording_link_opener.hpp"
#include "progression/dt_ctr.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"

namespace lanehold {

namespace {

struct AppReviewTest : ::testing::Test {
  // Members are built in this order: the popup needs the link opener and the review controller
  // needs the runtime's engine, so both come after what they use.
  test::HeadlessRuntime rt{TicksFromDateTime({2026, 12, 22}, 9, 0, 0)};
  DTCtr dt;
  RecordingLinkOpener links;
  PReviewCtr popup{links, "https://store.example/lanehold"};
  AppReviewCtr review{rt.engine};
};

TEST_F(AppReviewTest, OpensAfterTheWaitsAndNeverAgainAfterAYes) {
  review.CheckShowAppReview();
  // The two steps bracket the wait: still closed at 0.9 seconds, open by 1.1.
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
  // Closing the tutorial does not open the popup at once. A wait that ends between 0.4 and 0.6
  // seconds later still has to pass.
  rt.driver.RunRealSeconds(0.4);
  EXPECT_FALSE(popup.IsShown());
  rt.driver.RunRealSeconds(0.2);
  EXPECT_TRUE(popup.IsShown());
}

TEST_F(AppReviewTest, AStagePassedAsksOncePerRunAfterTheFirstMinutesAndNeverAfterAYes) {
  auto& stats = DTCtr::GD().Statistical;
  // Moves the first start back from the current time, passes the stage and tells whether a request
  // is now waiting. The calls below fix both limits: 9 minutes is too early and 10 is enough,
  // stage 1 is too early and stage 2 is enough.
  const auto passStage = [&](AppReviewCtr& r, int stage, int minutesSinceFirstStart) {
    stats.TimeStart = FScript::GetCurrentTime() - minutesSinceFirstStart * kTicksPerMinute;
    r.CheckAskAfterStage(stage);
    return r.IsWaiting();
  };
  EXPECT_FALSE(passStage(review, 5, 9)) << "the first session's first minutes";
  EXPECT_FALSE(passStage(review, 1, 60)) << "the first stage is too early";
  // Zero means no start was recorded; taken as a time it would look like a very long play time.
  stats.TimeStart = 0;
  review.CheckAskAfterStage(5);
  EXPECT_FALSE(review.IsWaiting()) << "a game that never started";
  ASSERT_TRUE(passStage(review, 2, 10));
  rt.driver.RunRealSeconds(1.1);
  ASSERT_TRUE(popup.IsShown());
  popup.BtNo();
  EXPECT_FALSE(passStage(review, 3, 60)) << "once per run";
  rt.driver.RunRealSeconds(1.1);
  EXPECT_FALSE(popup.IsShown());

  // The next run asks again; after a yes, no run does.
  for (const bool agreed : {false, true}) {
    SCOPED_TRACE(agreed);
    // A new controller stands for a new run, because the asked mark lives in the object. With
    // IsReview set the request is refused and AskedThisRun stays false.
    AppReviewCtr nextRun{rt.engine};
    DTCtr::GD().System.IsReview = agreed;
    EXPECT_EQ(passStage(nextRun, 4, 600), !agreed);
    EXPECT_EQ(nextRun.AskedThisRun(), !agreed);
  }
}

}  // namespace

}  // namespace lanehold
