#include "app/popups/p_check_connection_popup.hpp"

#include <gtest/gtest.h>

#include "app/popups/popup_test_fixture.hpp"
#include "app/shell/m_ctr.hpp"

namespace lanehold {

namespace {

// A game whose backend is remote, on a device without a network: the gate is live.
GameSetup OfflineRemoteSetup() {
  GameSetup setup = test::PopupGameSetup();
  setup.backendUrl = "http://127.0.0.1:9";
  setup.offline = true;
  return setup;
}

class PCheckConnectionPopupTest : public test::PopupFixture {
 protected:
  PCheckConnectionPopupTest() : test::PopupFixture(OfflineRemoteSetup()) {
    game.mctr().isPlayGame = true;
  }

  // An online action: a full save, whose backend copy asks the gate first.
  void Save() { game.progressionEvents().gameDataSaved.Emit(true); }
  PCheckConnectionPopup& view() { return *popups->connection(); }
  bool Drawn(std::string_view text) { return !Draw().FindTexts(text).empty(); }
};

TEST_F(PCheckConnectionPopupTest, RetryDoesNothingUntilTheNetworkReturnsThenClosesAndResumes) {
  ASSERT_NE(popups->connection(), nullptr);
  Save();
  Save();
  Settle();
  ASSERT_TRUE(view().IsOpen());
  EXPECT_TRUE(game.mctr().isPauseGame);
  EXPECT_TRUE(Drawn(view().ContentText().text));
  EXPECT_FALSE(Drawn(view().HintText().text));
  // The second save met the popup up and opened nothing more: a single box is drawn.
  EXPECT_EQ(Draw().FindTexts(view().ContentText().text).size(), 1u);

  for (int press = 0; press < 2; ++press) {
    Click(view().RetryButton());
    Settle();
    EXPECT_TRUE(view().IsOpen());
    EXPECT_TRUE(game.mctr().isPauseGame);
    EXPECT_TRUE(Drawn(view().HintText().text)) << "the press visibly did something";
  }

  game.reachability().reachable = true;
  Click(view().RetryButton());
  Settle();
  EXPECT_FALSE(view().IsOpen());
  EXPECT_FALSE(PCheckConnectionCtr::_isShow);
  EXPECT_FALSE(game.mctr().isPauseGame);
  EXPECT_FALSE(Drawn(view().ContentText().text));

  // Lost again while the popup is still closing: it comes back once the closing is over.
  game.reachability().reachable = false;
  Save();
  Settle();
  ASSERT_TRUE(view().IsOpen());
  game.reachability().reachable = true;
  Click(view().RetryButton());
  ASSERT_FALSE(PCheckConnectionCtr::_isShow);
  game.reachability().reachable = false;
  RunReal(0.1);
  Save();
  ASSERT_TRUE(PCheckConnectionCtr::_isShow);
  Settle();
  EXPECT_TRUE(view().IsOpen());
  EXPECT_TRUE(game.mctr().isPauseGame);
}

TEST_F(PCheckConnectionPopupTest, BackClosesOfflineAndTheSavesDoNotReopenItUntilTheNetworkWasBack) {
  Save();
  Settle();
  ASSERT_TRUE(view().IsOpen());
  Click(view().BackButton());
  Settle();
  EXPECT_FALSE(view().IsOpen());
  EXPECT_FALSE(game.mctr().isPauseGame) << "the game plays on offline";

  // A minute's auto-saves, for ten minutes.
  for (int minute = 0; minute < 10; ++minute) {
    Save();
    RunReal(1);
  }
  EXPECT_FALSE(view().IsOpen());
  EXPECT_FALSE(Drawn(view().ContentText().text));

  // The network comes back for one save, then goes again: the next save asks again.
  game.reachability().reachable = true;
  Save();
  game.reachability().reachable = false;
  Save();
  Settle();
  EXPECT_TRUE(view().IsOpen());
  EXPECT_FALSE(Drawn(view().HintText().text)) << "a new opening starts without the hint";

  // The backdrop and Esc are the back button too.
  POPUP::CloseTop();
  Settle();
  EXPECT_FALSE(view().IsOpen());
  EXPECT_FALSE(PCheckConnectionCtr::_isShow);
}

}  // namespace

}  // namespace lanehold
