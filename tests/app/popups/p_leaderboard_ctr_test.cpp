#include "app/popups/p_leaderboard_ctr.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/popups/popup_test_fixture.hpp"
#include "app/shell/localization_ctr.hpp"
#include "online/backend/queued_backend_client.hpp"
#include "online/fake_backend_transport.hpp"
#include "online/playfab_ctr.hpp"
#include "util/f_script.hpp"
#include "util/table_text_format.hpp"

namespace lanehold {

namespace {

using test::FakeBackendTransport;

std::string KillsText(int64_t kills) {
  return FormatTableText(LocalizationCtr::GetText("tx223"), "",
                         FScript::FormatNumber(static_cast<double>(kills), 3, -1));
}

// The popup in a game without a backend.
using PLeaderboardNoBackendTest = test::PopupFixture;

TEST_F(PLeaderboardNoBackendTest, ShowsTheLoadingIndicatorAndSaysWhy) {
  PLeaderboardCtr& board = popups->leaderboard();
  PLeaderboardCtr::Show(true);
  RunReal(2.5);
  ASSERT_TRUE(board.IsOpen());
  EXPECT_TRUE(board.LoadingBox().activeInHierarchy());
  EXPECT_FALSE(board.StatusText().text.empty());
  EXPECT_EQ(Draw().FindTexts(board.StatusText().text).size(), 1u);
  for (int row = 0; row < PLeaderboardCtr::kRowCount; ++row) {
    EXPECT_FALSE(board.Item(row)._box->activeInHierarchy()) << row;
  }
  EXPECT_FALSE(board.IsRunLoad());
}

// The popup against a fake backend the player is logged in to, with `others` players ranked.
class PLeaderboardTest : public test::PopupFixture {
 protected:
  PLeaderboardTest() {
    // As the game wires it: the rules' kill count goes to the main board.
    sends_ = game.progressionEvents().leaderboardValue.Subscribe(
        [this](int value) { pf.MainLeaderboard_->SendValueToLeaderboard(value); });
    while (!PlayfabCtr::CheckLoadLogin()) Frames(1);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      client.WaitIdle();
      RunReal(1.0 / 60);
    }
  }
  // Game seconds, with every backend answer delivered as it comes.
  void Run(double seconds) { Frames(static_cast<int>(seconds * 60)); }
  void AddPlayers(int n) {
    std::lock_guard lock(fake.mutex);
    for (int i = 0; i < n; ++i) {
      FakeBackendTransport::Account& a = fake.accounts["device-" + std::to_string(i)];
      a.playerId = "other" + std::to_string(i);
      a.displayName = "Player " + std::to_string(i);
      a.statistics["KilledEnemies"] = 1000 - i;
    }
  }
  int Reads() { return fake.CountCalls("GET /v1/leaderboard"); }
  int Sends() { return fake.CountCalls("POST /v1/player/statistics"); }
  void Open() {
    PLeaderboardCtr::Show(true);
    Run(0.6);
  }
  void Close() {
    board.BtBack();
    Run(0.7);
  }
  bool RowShown(int row) { return board.Item(row)._box->activeInHierarchy(); }

  FakeBackendTransport fake;
  QueuedBackendClient client{std::make_unique<test::TransportRef>(fake)};
  PlayfabCtr pf{game.engine(), client, "me"};
  PLeaderboardCtr& board = popups->leaderboard();

 private:
  Subscription sends_;
};

TEST_F(PLeaderboardTest, FillsTheRowsThereAreAndThePlayersOwnRowFromTheLocalCount) {
  AddPlayers(3);
  DTCtr::GD().Statistical.EnemyKillCount = 1234;
  Open();
  EXPECT_TRUE(board.LoadingBox().activeInHierarchy());
  Run(2);
  ASSERT_TRUE(board.IsLoadDone());
  EXPECT_FALSE(board.LoadingBox().activeInHierarchy());
  // Three others (1000, 999, 998 kills) and the player's 1234 sent on opening.
  for (int row = 0; row < PLeaderboardCtr::kTopRows; ++row) EXPECT_EQ(RowShown(row), row < 4);
  const PLeaderboardCtr::ItemUis& first = board.Item(0);
  EXPECT_EQ(first._txRanking->text, "1");
  EXPECT_EQ(first._txValue->text, KillsText(1234));
  EXPECT_NE(first._txValue->text.find(FScript::FormatNumber(1234, 3, -1)), std::string::npos)
      << "the value text shows the number";
  EXPECT_EQ(board.Item(3)._txName->text, "Player 2");
  EXPECT_EQ(board.Item(3)._txRanking->text, "4");

  const PLeaderboardCtr::ItemUis& me = board.Item(PLeaderboardCtr::kPlayerRow);
  ASSERT_TRUE(RowShown(PLeaderboardCtr::kPlayerRow));
  EXPECT_EQ(me._txRanking->text, "1");
  ASSERT_FALSE(pf.PLAYERNAME.empty());
  EXPECT_EQ(me._txName->text,
            FormatTableText(LocalizationCtr::GetText("tx151"), "", pf.PLAYERNAME));
  const DrawList& drawn = Draw();
  EXPECT_EQ(drawn.FindTexts("Player 2").size(), 1u);
  EXPECT_EQ(drawn.FindTexts(me._txName->text).size(), 1u);
  EXPECT_TRUE(drawn.FindTexts("Player 3").empty());

  // Read once per run: a later opening sends again and redraws only the player's row, with
  // the local count (not the backend's) and the rank of the first read.
  Close();
  DTCtr::GD().Statistical.EnemyKillCount = 5000;
  Open();
  Run(2.1);
  EXPECT_EQ(Reads(), 1);
  EXPECT_EQ(Sends(), 2);
  EXPECT_EQ(me._txValue->text, KillsText(5000));
  EXPECT_EQ(me._txRanking->text, "1");
  EXPECT_EQ(first._txValue->text, KillsText(1234));
}

TEST_F(PLeaderboardTest, APlayerWithoutAnEntrySeesRankZero) {
  AddPlayers(12);
  Open();
  Run(2);
  ASSERT_TRUE(board.IsLoadDone());
  EXPECT_EQ(Sends(), 0) << "a count of 0 is never sent";
  for (int row = 0; row < PLeaderboardCtr::kTopRows; ++row) EXPECT_TRUE(RowShown(row));
  EXPECT_EQ(board.Item(9)._txName->text, "Player 9");
  EXPECT_EQ(board.Item(PLeaderboardCtr::kPlayerRow)._txRanking->text, "0");
  EXPECT_EQ(board.Item(PLeaderboardCtr::kPlayerRow)._txValue->text, KillsText(0));
}

TEST_F(PLeaderboardTest, ClosingWithinTheTwoSecondsLoadsNothing) {
  DTCtr::GD().Statistical.EnemyKillCount = 10;
  Open();
  Run(0.6);
  Close();
  Run(3);
  EXPECT_EQ(Sends(), 1);
  EXPECT_EQ(Reads(), 0);
  EXPECT_FALSE(board.IsRunLoad());
  EXPECT_FALSE(board.LoadingBox().activeInHierarchy());
}

TEST_F(PLeaderboardTest, AnUnansweredReadIsNotRepeatedWithinFiveSeconds) {
  DTCtr::GD().Statistical.EnemyKillCount = 10;
  AddPlayers(2);
  {
    std::lock_guard lock(fake.mutex);
    fake.down = true;
  }
  Open();
  Run(2);
  EXPECT_EQ(Reads(), 1);
  EXPECT_TRUE(board.IsRunLoad());
  EXPECT_TRUE(board.LoadingBox().activeInHierarchy()) << "a failed read keeps it shown";
  Close();
  // Opened again 3.3 s after the read went out: the count is sent, the board not read.
  Open();
  Run(2);
  EXPECT_EQ(Sends(), 2);
  EXPECT_EQ(Reads(), 1);
  Close();
  // Past the gate a new opening reads again, and this time the backend answers.
  {
    std::lock_guard lock(fake.mutex);
    fake.down = false;
  }
  Open();
  Run(2);
  EXPECT_EQ(Reads(), 2);
  EXPECT_TRUE(board.IsLoadDone());
  EXPECT_TRUE(RowShown(2));
  EXPECT_FALSE(RowShown(3));
}

}  // namespace

}  // namespace lanehold
