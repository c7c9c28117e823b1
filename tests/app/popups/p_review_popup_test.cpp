#include "app/popups/p_review_popup.hpp"

#include <gtest/gtest.h>

#include "app/popups/popup_test_fixture.hpp"
#include "util/f_script.hpp"

namespace lanehold {

namespace {

GameSetup ReviewSetup() {
  GameSetup setup = test::PopupGameSetup();
  setup.storeLink = "https://store.example/lanehold";
  return setup;
}

class PReviewPopupTest : public test::PopupFixture {
 protected:
  PReviewPopupTest() : test::PopupFixture(ReviewSetup()) {
    // The player started the game an hour ago.
    DTCtr::GD().Statistical.TimeStart = FScript::GetCurrentTime() - 60 * kTicksPerMinute;
  }

  PReviewPopup& view() { return *popups->review(); }
  bool Drawn() { return !Draw().FindTexts(view().ContentText().text).empty(); }
  // A passed stage, as the rules announce it; the prompt's waits follow.
  void PassStage(int stage) {
    game.progressionEvents().stagePassed.Emit(stage);
    RunReal(1.2);
    Settle();
  }
};

TEST_F(PReviewPopupTest, NoOnlyClosesAndAYesNeverLetsItOpenAgain) {
  ASSERT_NE(popups->review(), nullptr);
  PassStage(2);
  ASSERT_TRUE(view().IsOpen());
  EXPECT_TRUE(Drawn());
  Click(view().NoButton());
  Settle();
  EXPECT_FALSE(view().IsOpen());
  EXPECT_FALSE(game.review().IsShown());
  EXPECT_FALSE(DTCtr::GD().System.IsReview);
  EXPECT_TRUE(game.recordingLinks()->opened.empty());
  PassStage(3);
  EXPECT_FALSE(view().IsOpen()) << "once per run";

  // Asked again (as a later run would): yes remembers, opens the store and closes.
  game.appReview().CheckShowAppReview();
  RunReal(1.2);
  Settle();
  ASSERT_TRUE(view().IsOpen());
  Click(view().YesButton());
  Settle();
  EXPECT_FALSE(view().IsOpen());
  EXPECT_TRUE(DTCtr::GD().System.IsReview);
  EXPECT_EQ(game.recordingLinks()->opened,
            std::vector<std::string>{"https://store.example/lanehold"});

  game.appReview().CheckShowAppReview();
  RunReal(5);
  EXPECT_FALSE(view().IsOpen());
  EXPECT_FALSE(Drawn());
}

TEST_F(PReviewPopupTest, TheBackdropAndEscAnswerNo) {
  game.review().Show(true);
  Settle();
  ASSERT_TRUE(view().IsOpen());
  EXPECT_TRUE(POPUP::CloseTop());
  Settle();
  EXPECT_FALSE(view().IsOpen());
  EXPECT_FALSE(game.review().IsShown());
  EXPECT_FALSE(DTCtr::GD().System.IsReview);
  // The controller and the view agree again: the next Show opens it.
  game.review().Show(true);
  Settle();
  EXPECT_TRUE(view().IsOpen());
}

}  // namespace

}  // namespace lanehold
