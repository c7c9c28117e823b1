/*
 * Runs one set of behavioural checks against both a SQLite and a PostgreSQL store, then a few that
 * apply to PostgreSQL alone. Each test gets its own fixture, whose scratch store hands out storage
 * objects on one location, so opening twice gives two instances sharing the same data. Tests make
 * players through a helper, write through the storage interface and read back, passing times in as
 * plain numbers so that no result hangs on the real clock. The larger ones compare the store with
 * a model kept in memory: a tally of winning writes, or a sorted list of players. The PostgreSQL
 * tests also go round the interface with raw SQL to inspect a plan, cut connections or alter the
 * schema version.
 */
#include "server/postgres_storage.hpp"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "server/scratch_store.hpp"
#include "server/storage_fault.hpp"

namespace lanehold::server {
namespace {

using test::ScratchStore;
using test::StoreKind;

// Fails the test if the account already existed, so a custom id can be used once per test. The
// check is an EXPECT because an ASSERT needs a void function; when creation fails the caller gets
// an empty id and carries on.
std::string NewPlayer(ServiceStorage& s, const std::string& customId) {
  auto created = s.FindOrCreateAccount(customId, true, 1000);
  EXPECT_TRUE(created && created->second);
  return created ? created->first.playerId : std::string();
}

// What every store must do alike, on a fresh store of each kind.
class StorageContract : public ::testing::TestWithParam<StoreKind> {
 protected:
  // A skip raised in SetUp keeps the test body from running, so the bodies may call Open without
  // checking availability themselves.
  void SetUp() override {
    if (!store_.available()) GTEST_SKIP() << "no scratch PostgreSQL cluster (LANEHOLD_PG_SCRATCH)";
  }
  std::unique_ptr<ServiceStorage> Open(int pool = 4) { return store_.Open(pool); }

  // Built with the fixture, and googletest makes a new fixture for each test, so no rows carry
  // over from one test to the next.
  ScratchStore store_{GetParam()};
};

// Runs each TEST_P in this suite once per kind, with StoreName supplying the suffix that tells the
// two runs apart in the output.
INSTANTIATE_TEST_SUITE_P(Stores, StorageContract,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         test::StoreName);

// What only PostgreSQL has: its plans, its connections.
class PostgresStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!store_.available()) GTEST_SKIP() << "no scratch PostgreSQL cluster (LANEHOLD_PG_SCRATCH)";
  }
  // Constructs the class directly instead of going through the scratch store, so an exception from
  // the constructor reaches the test unchanged.
  std::unique_ptr<PostgresStorage> Open(int pool = 4) {
    return std::make_unique<PostgresStorage>(store_.location(), pool);
  }

  ScratchStore store_{StoreKind::Postgres};
};

TEST_P(StorageContract, AccountsAreCreatedOnceAndFound) {
  auto s = Open();
  // Without the create flag an unknown id yields an empty result and must leave nothing behind, or
  // NewPlayer on the next line would report the account as already there.
  EXPECT_FALSE(s->FindOrCreateAccount("alice", false, 1000));
  const std::string id = NewPlayer(*s, "alice");
  const auto again = s->FindOrCreateAccount("alice", true, 2000);
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->second);
  EXPECT_EQ(again->first.playerId, id);

  s->SetDisplayName(id, "Alice");
  s->SetAvatarUrl(id, "https://example.invalid/a.png");
  const auto found = s->FindAccount(id);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->customId, "alice");
  EXPECT_EQ(found->displayName, "Alice");
  EXPECT_EQ(found->avatarUrl, "https://example.invalid/a.png");
  EXPECT_FALSE(s->FindAccount("nobody"));
}

TEST_P(StorageContract, TicketsExpireRetireAndKeepOnlyTheNewest) {
  auto s = Open();
  const std::string id = NewPlayer(*s, "bob");
  // All three tickets carry the same issue time, 1000, so which one is oldest has to come from the
  // order of the calls. With a limit of 2, storing h3 pushes out h1.
  s->StoreTicket("h1", id, 5000, 1000, 2);
  s->StoreTicket("h2", id, 5000, 1000, 2);
  s->StoreTicket("h3", id, 5000, 1000, 2);
  EXPECT_FALSE(s->PlayerOfTicket("h1", 1000)) << "the oldest beyond the limit is retired";
  EXPECT_EQ(s->PlayerOfTicket("h2", 1000), id);
  // The expiry is exclusive: a ticket that expires at 5000 still resolves at 4999 and no longer
  // does at 5000.
  EXPECT_EQ(s->PlayerOfTicket("h3", 4999), id);
  EXPECT_FALSE(s->PlayerOfTicket("h3", 5000)) << "expired";
  s->RetireTicket("h2");
  EXPECT_FALSE(s->PlayerOfTicket("h2", 1000));
  // Retiring a ticket that was never stored must pass quietly; an exception here would fail the
  // test.
  s->RetireTicket("missing");
}

TEST_P(StorageContract, TitleDataSetsOneOrMany) {
  auto s = Open();
  EXPECT_TRUE(s->TitleData().empty());
  s->SetTitleData("a", "1");
  // The map form overwrites "a" and adds "b" in one call. The quotes and SQL inside the value must
  // come back unchanged, which shows that it is handled as data and not as part of a statement.
  s->SetTitleData({{"a", "2"}, {"b", "it's \"quoted\"; DROP TABLE title_data"}});
  EXPECT_EQ(s->TitleData(), (std::map<std::string, std::string>{
                                {"a", "2"}, {"b", "it's \"quoted\"; DROP TABLE title_data"}}));
  EXPECT_EQ(s->TitleValue("a"), "2");
  EXPECT_FALSE(s->TitleValue("c"));
}

TEST_P(StorageContract, PlayerDataWritesAreVersionedMergedAndBounded) {
  auto s = Open();
  const std::string id = NewPlayer(*s, "carol");
  EXPECT_EQ(s->ReadPlayerData(id).version, 0);

  struct Case {
    std::map<std::string, std::string> changes;
    std::optional<int64_t> expected;
    PlayerDataWrite outcome;
    int64_t version;
  };
  // The rows run in order on one player, so each starts from the version the row before left. The
  // second still expects 0 when the record is at 1, and conflicts. The third gives no expectation
  // and is written whatever the version. The fourth expects the right version, 2, so its refusal
  // can come only from the 100 characters against the limit of 64. Refused rows report the current
  // version unchanged.
  const std::vector<Case> cases = {
      {{{"a", "1"}}, 0, PlayerDataWrite::Written, 1},
      {{{"a", "x"}}, 0, PlayerDataWrite::VersionConflict, 1},
      {{{"b", "2"}}, std::nullopt, PlayerDataWrite::Written, 2},
      {{{"c", std::string(100, 'z')}}, 2, PlayerDataWrite::TooLarge, 2},
      {{{"a", "3"}}, 2, PlayerDataWrite::Written, 3},
  };
  for (const auto& c : cases) {
    const auto result = s->WritePlayerData(id, c.changes, c.expected, 64);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.version, c.version);
  }
  const auto record = s->ReadPlayerData(id);
  EXPECT_EQ(record.version, 3);
  // Writes merge key by key: "b" survives the later write of "a", while "x" and the oversized "c"
  // left no trace.
  EXPECT_EQ(record.data, (std::map<std::string, std::string>{{"a", "3"}, {"b", "2"}}));
  // A player without an account is an exception, not one of the outcomes, and no record is created
  // on the fly.
  EXPECT_THROW(s->WritePlayerData("missing", {{"a", "1"}}, std::nullopt, 64), std::runtime_error);
}

// Two instances, several writers each, all expecting the version they last read: every
// version has exactly one winner and the final version counts every win.
TEST_P(StorageContract, OneWriterWinsEachVersionAcrossInstances) {
  auto first = Open(4);
  auto second = Open(4);
  const std::string id = NewPlayer(*first, "dave");
  std::atomic<int> wins{0};
  std::mutex mutex;
  std::multiset<int64_t> won;
  std::vector<std::thread> writers;
  // Even writers use the first instance and odd ones the second, so each pool of 4 serves four
  // threads. A lock held inside one instance would not be enough to pass; the version check has to
  // hold in the database.
  for (int w = 0; w < 8; ++w) {
    writers.emplace_back([&, w] {
      ServiceStorage& s = w % 2 == 0 ? *first : *second;
      for (int round = 0; round < 25; ++round) {
        // A writer that loses does not retry within the round; it reads the version afresh in the
        // next one. At most 8 * 25 = 200 writes can win.
        const int64_t seen = s.ReadPlayerData(id).version;
        const auto r = s.WritePlayerData(id, {{"w", std::to_string(w)}}, seen, 1024);
        if (r.outcome == PlayerDataWrite::Written) {
          ++wins;
          EXPECT_EQ(r.version, seen + 1) << "a write won over a version it never read";
          // The counter is atomic, but the multiset is not, so inserts need the lock. After the
          // joins below it is read without one.
          std::lock_guard lock(mutex);
          won.insert(r.version);
        }
      }
    });
  }
  for (auto& t : writers) t.join();
  EXPECT_GT(wins.load(), 0);
  // The record starts at version 0 and each win adds one, so a lost or doubled update would make
  // the version and the tally differ. Reading through the second instance also shows that it sees
  // the first one's writes.
  EXPECT_EQ(second->ReadPlayerData(id).version, wins.load());
  // The multiset keeps duplicates and the set drops them, so equal sizes mean that no version was
  // handed out twice.
  EXPECT_EQ(std::set<int64_t>(won.begin(), won.end()).size(), won.size())
      << "a version was won twice";
}

TEST_P(StorageContract, StatisticsChangeTogetherOrNotAtAll) {
  auto s = Open();
  const std::string id = NewPlayer(*s, "erin");
  const std::map<std::string, StatisticLimit> limits = {{"kills", {10, 0}}};
  EXPECT_EQ(s->SetStatistics(id, {{"kills", 5}, {"stage", 2}}, 1000, limits).outcome,
            StatisticChange::Accepted);
  // Raising "stage" from 2 to 9 would be fine alone, as it has no limit. It is sent along with the
  // falling "kills" so that the final check can show the whole call was dropped.
  const auto refused = s->SetStatistics(id, {{"stage", 9}, {"kills", 4}}, 2000, limits);
  EXPECT_EQ(refused.outcome, StatisticChange::Decreased);
  EXPECT_EQ(refused.name, "kills");
  EXPECT_EQ(s->SetStatistics(id, {{"kills", 500}}, 2000, limits).outcome, StatisticChange::TooFast);
  const auto values = s->Statistics(id);
  ASSERT_EQ(values.size(), 2U);
  EXPECT_EQ(values[0].name, "kills");
  EXPECT_EQ(values[0].value, 5);
  EXPECT_EQ(values[1].name, "stage");
  EXPECT_EQ(values[1].value, 2) << "the refused call stored nothing";
}

TEST_P(StorageContract, LeaderboardsOrderByValueThenWhoReachedItFirst) {
  auto s = Open();
  // Values 50, 40, 40, 40, 30, 20, 10: p1..p7, the ties in the order they were sent.
  const std::vector<std::pair<std::string, int32_t>> players = {
      {"p1", 50}, {"p2", 40}, {"p3", 40}, {"p4", 40}, {"p5", 30}, {"p6", 20}, {"p7", 10}};
  std::map<std::string, std::string> ids;
  // Every value is sent with the same time, 1000, so ties cannot be settled by the timestamp and
  // must follow the order in which the store took the calls.
  for (const auto& [name, value] : players) {
    ids[name] = NewPlayer(*s, name);
    s->SetDisplayName(ids[name], name);
    s->SetStatistics(ids[name], {{"score", value}}, 1000, {});
  }
  // Sent again unchanged, p2 keeps its place ahead of p3 and p4.
  s->SetStatistics(ids["p2"], {{"score", 40}}, 2000, {});

  // Puts names and zero-based positions into one string, so a single comparison covers order,
  // numbering and length.
  auto names = [](const std::vector<LeaderboardEntry>& entries) {
    std::string out;
    for (const auto& e : entries) out += e.displayName + "@" + std::to_string(e.position) + " ";
    return out;
  };
  EXPECT_EQ(names(s->Leaderboard("score", 0, 3)), "p1@0 p2@1 p3@2 ");
  EXPECT_EQ(names(s->Leaderboard("score", 5, 10)), "p6@5 p7@6 ");
  EXPECT_TRUE(s->Leaderboard("score", 7, 10).empty());
  EXPECT_TRUE(s->Leaderboard("other", 0, 10).empty());

  // A window of 3 is centred on the player where it fits: p4 at 3 gives 2 to 4. At either end it
  // slides to stay full, so p1 gets 0 to 2 and p7 gets 4 to 6.
  EXPECT_EQ(names(s->LeaderboardAround("score", ids["p4"], 3)), "p3@2 p4@3 p5@4 ");
  EXPECT_EQ(names(s->LeaderboardAround("score", ids["p1"], 3)), "p1@0 p2@1 p3@2 ");
  EXPECT_EQ(names(s->LeaderboardAround("score", ids["p7"], 3)), "p5@4 p6@5 p7@6 ");
  EXPECT_TRUE(s->LeaderboardAround("score", "missing", 3).empty());

  // A player who moves up to a held value goes behind those who hold it.
  s->SetStatistics(ids["p7"], {{"score", 40}}, 3000, {});
  EXPECT_EQ(names(s->Leaderboard("score", 1, 4)), "p2@1 p3@2 p4@3 p7@4 ");
}

// Pages from every start and reads around every player, against a plain sorted list, on a board
// whose values go up and down, tie often and sit on both sides of the counts' bucket edges.
TEST_P(StorageContract, PagesAndAroundReadsMatchASortedReference) {
  auto s = Open();
  struct Player {
    std::string id;
    int32_t value = 0;
    int64_t reached = 0;  // when the current value was first reached
    bool onBoard = false;
  };
  std::vector<Player> players(120);
  for (std::size_t i = 0; i < players.size(); ++i)
    players[i].id = NewPlayer(*s, "r" + std::to_string(i));
  // Pick runs from 0 to 29: the first 12 choose an edge value, the other 18 give -8 to 9. With 120
  // players on so few values, ties are frequent.
  const std::vector<int32_t> edges = {INT32_MIN, INT32_MIN + 1, -257,  -256,  -1,       0,
                                      255,       256,           65535, 65536, 16777216, INT32_MAX};
  // The fixed seed makes each run send the same sequence, so a failure can be repeated.
  std::mt19937 random(7);
  int64_t clock = 0;
  for (int step = 0; step < 600; ++step) {
    Player& p = players[random() % players.size()];
    const auto pick = random() % 30;
    const int32_t value = pick < edges.size() ? edges[pick] : static_cast<int32_t>(pick) - 20;
    ASSERT_EQ(s->SetStatistics(p.id, {{"Point", value}}, step, {}).outcome,
              StatisticChange::Accepted);
    // Must come before the value is overwritten, since it compares old with new. The clock ticks
    // only on a change, so resending a value keeps the player's place, and no two players share a
    // tick.
    if (!p.onBoard || p.value != value) p.reached = ++clock;
    p.value = value;
    p.onBoard = true;
  }
  std::vector<const Player*> order;
  for (const auto& p : players) {
    if (p.onBoard) order.push_back(&p);
  }
  // std::sort is not stable, but the unique ticks leave no equal elements, so the reference order
  // is fully determined.
  std::sort(order.begin(), order.end(), [](const Player* a, const Player* b) {
    return a->value != b->value ? a->value > b->value : a->reached < b->reached;
  });
  const auto n = static_cast<int64_t>(order.size());
  // The ASSERT guards the index into the reference list; as it sits in a lambda, it ends this
  // check and not the whole test.
  auto check = [&](const std::vector<LeaderboardEntry>& entries, int64_t first,
                   const std::string& what) {
    for (std::size_t k = 0; k < entries.size(); ++k) {
      const int64_t position = first + static_cast<int64_t>(k);
      ASSERT_LT(position, n) << what;
      EXPECT_EQ(entries[k].position, position) << what;
      EXPECT_EQ(entries[k].playerId, order[position]->id) << what << " at " << position;
      EXPECT_EQ(entries[k].value, order[position]->value) << what << " at " << position;
    }
  };
  // Runs slightly past the end to cover short and empty pages. With 120 on the board, a page from
  // 112 holds 8 entries and one from 119 holds 1.
  for (int64_t start = 0; start < n + 3; start += 7) {
    const auto page = s->Leaderboard("Point", start, 10);
    EXPECT_EQ(static_cast<int64_t>(page.size()), std::clamp<int64_t>(n - start, 0, 10)) << start;
    check(page, start, "page from " + std::to_string(start));
  }
  for (int64_t rank = 0; rank < n; rank += 3) {
    for (int64_t max : {1, 4, 9}) {
      const auto around = s->LeaderboardAround("Point", order[rank]->id, max);
      // Half the window, rounded down, goes above the player, then the start is clamped to the
      // board. With n = 120 and max 9, rank 117 would start at 113 but is pulled back to 111; rank
      // 0 with max 4 would start at -1 and becomes 0.
      int64_t start = std::max<int64_t>(0, std::min(rank - (max - 1) / 2, n - max));
      ASSERT_EQ(static_cast<int64_t>(around.size()), std::min(max, n)) << rank;
      check(around, start, "around " + std::to_string(rank) + " max " + std::to_string(max));
    }
  }
}

TEST_F(PostgresStorageTest, TheTopOfABoardIsReadThroughItsIndex) {
  auto s = Open();
  for (int i = 0; i < 20; ++i)
    s->SetStatistics(NewPlayer(*s, "p" + std::to_string(i)), {{"score", i}}, 1000, {});
  const auto plan = [&] {
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdb(store_.location().c_str()),
                                                      &PQfinish);
    store_.Sql("ANALYZE statistics");
    // PQexec returns the result of the last statement in the string, here the plan. Sequential
    // scans are turned off because the planner would otherwise favour one on a table of 20 rows,
    // whatever indexes exist.
    std::unique_ptr<PGresult, decltype(&PQclear)> r(
        PQexec(conn.get(),
               "SET enable_seqscan = off; EXPLAIN SELECT player_id FROM statistics "
               "WHERE name = 'score' ORDER BY value DESC, reached_seq LIMIT 100"),
        &PQclear);
    std::string text;
    for (int i = 0; i < PQntuples(r.get()); ++i) text += PQgetvalue(r.get(), i, 0);
    return text;
  }();
  EXPECT_NE(plan.find("statistics_by_rank"), std::string::npos) << plan;
}

TEST_F(PostgresStorageTest, ALostConnectionIsStorageUnavailableAndThePoolRecovers) {
  auto s = Open(2);
  s->SetTitleData("a", "1");
  // Ends every other session on this database, the pool's included, and spares the session that
  // runs the query.
  store_.Sql(
      "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
      "AND pid <> pg_backend_pid()");
  // The first call after the cut reports the failure instead of hiding it, and the next one must
  // already succeed on the same storage object.
  EXPECT_THROW(s->TitleValue("a"), StorageUnavailable);
  EXPECT_EQ(s->TitleValue("a"), "1") << "a fresh connection replaces the broken one";

  EXPECT_THROW(PostgresStorage("host=127.0.0.1 port=1 connect_timeout=2 dbname=x", 1),
               StorageUnavailable);
}

TEST_F(PostgresStorageTest, ADatabaseOfANewerSchemaIsRefused) {
  // This first call creates the schema and closes again at the end of the statement; the version
  // row updated below exists because of it.
  Open();
  EXPECT_NO_THROW(Open()) << "opening an existing database of this schema";
  store_.Sql("UPDATE schema_version SET version = " +
             std::to_string(PostgresStorage::kSchemaVersion + 1));
  EXPECT_THROW(Open(), std::runtime_error);
}

}  // namespace
}  // namespace lanehold::server
