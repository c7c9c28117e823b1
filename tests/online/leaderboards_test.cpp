/*
 * Checks that the player's kill count reaches the main leaderboard, that a read brings back the
 * top list and the player's own rank, and when the board unlocks. A count starts in DTCtr::GD(),
 * leaves the board manager as a leaderboardValue event, and goes through MainLeaderboard_ and the
 * queued client into the fake backend. Answers come back while Frames() runs, so the checks on
 * them follow a few frames.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/headless_runtime.hpp"
#include "online/backend/queued_backend_client.hpp"
#include "online/fake_backend_transport.hpp"
#include "online/playfab_ctr.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/progression_events.hpp"

namespace lanehold {

namespace {

using lanehold::test::FakeBackendTransport;

// The leaderboards against the fake backend, with a few other players already ranked.
class LeaderboardsTest : public ::testing::Test {
 protected:
  lanehold::test::HeadlessRuntime rt;
  FakeBackendTransport fake;
  lanehold::QueuedBackendClient client{std::make_unique<lanehold::test::TransportRef>(fake)};
  DTCtr dt;
  PlayfabCtr pf{rt.engine, client, "me"};
  ProgressionEvents events;
  std::vector<UiRefresh> refreshed;
  std::vector<Subscription> listen;

  // The login is polled to its end here because MyStatistic() needs the account "me" to exist in
  // the fake.
  void SetUp() override {
    ProgressionEvents::ins = &events;
    listen.push_back(
        events.refresh.Subscribe([this](UiRefresh what, int) { refreshed.push_back(what); }));
    // As the game wires it: the rules' kill count goes to the main board.
    listen.push_back(events.leaderboardValue.Subscribe(
        [this](int value) { pf.MainLeaderboard_->SendValueToLeaderboard(value); }));
    while (!PlayfabCtr::CheckLoadLogin()) Frames(1);
  }
  void TearDown() override { ProgressionEvents::ins = nullptr; }
  // Waiting for the queue before each step means that an answer does not arrive a frame late on a
  // slow machine, so tests can count on a fixed number of frames.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      client.WaitIdle();
      rt.driver.Step(1);
    }
  }
  // Scores fall by one per player: AddPlayers(3) gives 1000, 999 and 998. The lock is held because
  // requests to the fake work on the same accounts.
  void AddPlayers(int n) {
    std::lock_guard lock(fake.mutex);
    for (int i = 0; i < n; ++i) {
      FakeBackendTransport::Account a;
      a.playerId = "other" + std::to_string(i);
      a.displayName = "Player " + std::to_string(i);
      a.avatarUrl = "{}";
      a.statistics["KilledEnemies"] = 1000 - i;
      fake.accounts["other-device-" + std::to_string(i)] = a;
    }
  }
  // Gives -1 when no kill count was ever stored, which tells a skipped send from a stored zero.
  int64_t MyStatistic() {
    std::lock_guard lock(fake.mutex);
    const auto& stats = fake.accounts.at("me").statistics;
    const auto it = stats.find("KilledEnemies");
    return it == stats.end() ? -1 : it->second;
  }
};

TEST_F(LeaderboardsTest, KillCountIsSentOnlyWhenPositive) {
  GroupPageDatas::BattlePages::LeaderboardManagers& board =
      DTCtr::GD().BattlePage.LeaderboardManager;
  board.SendValueToLeaderboardOnStartGame();
  Frames(2);
  EXPECT_EQ(MyStatistic(), -1);
  EXPECT_EQ(fake.CountCalls("POST /v1/player/statistics"), 0);

  DTCtr::GD().Statistical.EnemyKillCount = 77;
  board.SendValueToLeaderboard();
  Frames(2);
  EXPECT_EQ(MyStatistic(), 77);

  // Past the 32-bit range the count is sent as the largest value, not wrapped.
  DTCtr::GD().Statistical.EnemyKillCount = (int64_t{1} << 32) + 5;
  // Cut to 32 bits, 2^32 + 5 would arrive as 5; the expected 2147483647 is the largest signed
  // 32-bit value.
  board.SendValueToLeaderboard();
  Frames(2);
  EXPECT_EQ(MyStatistic(), 2147483647);
}

TEST_F(LeaderboardsTest, ReadingFillsTheTopAndThePlayersRank) {
  AddPlayers(3);
  DTCtr::GD().Statistical.EnemyKillCount = 999;  // between Player 0 and Player 1
  DTCtr::GD().BattlePage.LeaderboardManager.SendValueToLeaderboard();
  PlayfabCtr::Leaderboards& main = *pf.MainLeaderboard_;
  int acts = 0;
  main.LoadLeaderboard([&] { ++acts; });
  Frames(2);
  EXPECT_EQ(acts, 1);
  ASSERT_EQ(main._listUserInLeaderboard.size(), 4u) << "fewer than 10 players: only those";
  EXPECT_EQ(main._listUserInLeaderboard[0]._name, "Player 0");
  EXPECT_EQ(main._listUserInLeaderboard[0]._value, 1000);
  EXPECT_EQ(main._listUserInLeaderboard[0]._profile, "{}");
  // Player 1 also has 1000 - 1 = 999, so this expects the player to take rank 2 on a tie, behind
  // the 1000 of Player 0.
  EXPECT_EQ(main._userRanking, 2);
  EXPECT_EQ(main._userValue, 999);

  // A second read replaces the list rather than appending to it.
  main.LoadLeaderboard([&] { ++acts; });
  Frames(2);
  EXPECT_EQ(acts, 2);
  EXPECT_EQ(main._listUserInLeaderboard.size(), 4u);
}

// The player is logged in but has sent no count, so the read succeeds with rank 0. With the
// backend down the callback is not run, and acts stays at 1.
TEST_F(LeaderboardsTest, APlayerWithoutAnEntryHasRankZeroAndAFailedReadNeverActs) {
  AddPlayers(2);
  PlayfabCtr::Leaderboards& main = *pf.MainLeaderboard_;
  int acts = 0;
  main.LoadLeaderboard([&] { ++acts; });
  Frames(2);
  EXPECT_EQ(acts, 1);
  EXPECT_EQ(main._userRanking, 0);

  fake.down = true;
  main.LoadLeaderboard([&] { ++acts; });
  Frames(2);
  EXPECT_EQ(acts, 1);
}

TEST_F(LeaderboardsTest, UnlocksFromPrestigeLevelFourOrWhenForced) {
  struct Case {
    int prestige;
    bool force;
    bool unlocked;
  };
  // Level 3 stays locked, level 4 is the first to unlock, and force unlocks even at level 1.
  for (const Case& c : {Case{3, false, false}, Case{4, false, true}, Case{1, true, true}}) {
    SCOPED_TRACE(c.prestige);
    GroupPageDatas::BattlePages::LeaderboardManagers board;
    DTCtr::GD().PrestigePage.Level = c.prestige;
    refreshed.clear();
    board.CheckSetUnlock(c.force);
    EXPECT_EQ(board.IsUnlock, c.unlocked);
    EXPECT_EQ(board.IsShowRedNoti, c.unlocked);
    EXPECT_EQ(refreshed.size(), c.unlocked ? 1u : 0u);
  }

  GroupPageDatas::BattlePages::LeaderboardManagers board;
  board.IsShowRedNoti = true;
  refreshed.clear();
  // Passing false keeps the red mark and passing true clears it, yet both calls ask for a refresh,
  // so two entries are expected.
  board.CheckShowRedNoti(false);
  EXPECT_TRUE(board.IsShowRedNoti);
  board.CheckShowRedNoti(true);
  EXPECT_FALSE(board.IsShowRedNoti);
  EXPECT_EQ(refreshed, (std::vector{lanehold::UiRefresh::BattleLeftButtons,
                                    lanehold::UiRefresh::BattleLeftButtons}));
}

}  // namespace

}  // namespace lanehold
