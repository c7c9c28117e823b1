#include "server/postgres_storage.hpp"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "server/storage_fault.hpp"

namespace lanehold::server {
namespace {

// The connection string of the scratch cluster the ctest fixture started
// (scripts/pg-scratch), or empty when there is none.
std::string ScratchConnection() {
  const char* dir = std::getenv("LANEHOLD_PG_SCRATCH");
  if (dir == nullptr) return {};
  std::ifstream in(std::string(dir) + "/conninfo");
  std::string line;
  std::getline(in, line);
  return line;
}

// SQL of the test's own, on the cluster's administration database.
void Admin(const std::string& conninfo, const std::string& sql) {
  std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdb(conninfo.c_str()), &PQfinish);
  ASSERT_EQ(PQstatus(conn.get()), CONNECTION_OK) << PQerrorMessage(conn.get());
  std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(conn.get(), sql.c_str()), &PQclear);
  const auto status = PQresultStatus(r.get());
  ASSERT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
      << sql << ": " << PQresultErrorMessage(r.get());
}

// Each test gets a database of its own on the shared cluster, dropped afterwards.
class PostgresStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cluster_ = ScratchConnection();
    if (cluster_.empty()) GTEST_SKIP() << "no scratch PostgreSQL cluster (LANEHOLD_PG_SCRATCH)";
    database_ = "t_" + std::to_string(getpid());
    Admin(cluster_, "DROP DATABASE IF EXISTS " + database_);
    Admin(cluster_, "CREATE DATABASE " + database_);
    conninfo_ = cluster_ + " dbname=" + database_;
  }
  void TearDown() override {
    if (!database_.empty())
      Admin(cluster_, "DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
  }

  std::unique_ptr<PostgresStorage> Open(int pool = 4) {
    return std::make_unique<PostgresStorage>(conninfo_, pool);
  }

  std::string NewPlayer(PostgresStorage& s, const std::string& customId) {
    auto created = s.FindOrCreateAccount(customId, true, 1000);
    EXPECT_TRUE(created && created->second);
    return created->first.playerId;
  }

  std::string cluster_, database_, conninfo_;
};

TEST_F(PostgresStorageTest, AccountsAreCreatedOnceAndFound) {
  auto s = Open();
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

TEST_F(PostgresStorageTest, TicketsExpireRetireAndKeepOnlyTheNewest) {
  auto s = Open();
  const std::string id = NewPlayer(*s, "bob");
  s->StoreTicket("h1", id, 5000, 1000, 2);
  s->StoreTicket("h2", id, 5000, 1000, 2);
  s->StoreTicket("h3", id, 5000, 1000, 2);
  EXPECT_FALSE(s->PlayerOfTicket("h1", 1000)) << "the oldest beyond the limit is retired";
  EXPECT_EQ(s->PlayerOfTicket("h2", 1000), id);
  EXPECT_EQ(s->PlayerOfTicket("h3", 4999), id);
  EXPECT_FALSE(s->PlayerOfTicket("h3", 5000)) << "expired";
  s->RetireTicket("h2");
  EXPECT_FALSE(s->PlayerOfTicket("h2", 1000));
  s->RetireTicket("missing");
}

TEST_F(PostgresStorageTest, TitleDataSetsOneOrMany) {
  auto s = Open();
  EXPECT_TRUE(s->TitleData().empty());
  s->SetTitleData("a", "1");
  s->SetTitleData({{"a", "2"}, {"b", "it's \"quoted\"; DROP TABLE title_data"}});
  EXPECT_EQ(s->TitleData(), (std::map<std::string, std::string>{
                                {"a", "2"}, {"b", "it's \"quoted\"; DROP TABLE title_data"}}));
  EXPECT_EQ(s->TitleValue("a"), "2");
  EXPECT_FALSE(s->TitleValue("c"));
}

TEST_F(PostgresStorageTest, PlayerDataWritesAreVersionedMergedAndBounded) {
  auto s = Open();
  const std::string id = NewPlayer(*s, "carol");
  EXPECT_EQ(s->ReadPlayerData(id).version, 0);

  struct Case {
    std::map<std::string, std::string> changes;
    std::optional<int64_t> expected;
    PlayerDataWrite outcome;
    int64_t version;
  };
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
  EXPECT_EQ(record.data, (std::map<std::string, std::string>{{"a", "3"}, {"b", "2"}}));
  EXPECT_THROW(s->WritePlayerData("missing", {{"a", "1"}}, std::nullopt, 64), std::runtime_error);
}

// Two instances, several writers each, all expecting the version they last read: every
// version has exactly one winner and the final version counts every win.
TEST_F(PostgresStorageTest, OneWriterWinsEachVersionAcrossInstances) {
  auto first = Open(4);
  auto second = Open(4);
  const std::string id = NewPlayer(*first, "dave");
  std::atomic<int> wins{0};
  std::mutex mutex;
  std::multiset<int64_t> won;
  std::vector<std::thread> writers;
  for (int w = 0; w < 8; ++w) {
    writers.emplace_back([&, w] {
      PostgresStorage& s = w % 2 == 0 ? *first : *second;
      for (int round = 0; round < 25; ++round) {
        const int64_t seen = s.ReadPlayerData(id).version;
        const auto r = s.WritePlayerData(id, {{"w", std::to_string(w)}}, seen, 1024);
        if (r.outcome == PlayerDataWrite::Written) {
          ++wins;
          EXPECT_EQ(r.version, seen + 1) << "a write won over a version it never read";
          std::lock_guard lock(mutex);
          won.insert(r.version);
        }
      }
    });
  }
  for (auto& t : writers) t.join();
  EXPECT_GT(wins.load(), 0);
  EXPECT_EQ(second->ReadPlayerData(id).version, wins.load());
  EXPECT_EQ(std::set<int64_t>(won.begin(), won.end()).size(), won.size())
      << "a version was won twice";
}

TEST_F(PostgresStorageTest, StatisticsChangeTogetherOrNotAtAll) {
  auto s = Open();
  const std::string id = NewPlayer(*s, "erin");
  const std::map<std::string, StatisticLimit> limits = {{"kills", {10, 0}}};
  EXPECT_EQ(s->SetStatistics(id, {{"kills", 5}, {"stage", 2}}, 1000, limits).outcome,
            StatisticChange::Accepted);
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

TEST_F(PostgresStorageTest, LeaderboardsOrderByValueThenWhoReachedItFirst) {
  auto s = Open();
  // Values 50, 40, 40, 40, 30, 20, 10: p1..p7, the ties in the order they were sent.
  const std::vector<std::pair<std::string, int32_t>> players = {
      {"p1", 50}, {"p2", 40}, {"p3", 40}, {"p4", 40}, {"p5", 30}, {"p6", 20}, {"p7", 10}};
  std::map<std::string, std::string> ids;
  for (const auto& [name, value] : players) {
    ids[name] = NewPlayer(*s, name);
    s->SetDisplayName(ids[name], name);
    s->SetStatistics(ids[name], {{"score", value}}, 1000, {});
  }
  // Sent again unchanged, p2 keeps its place ahead of p3 and p4.
  s->SetStatistics(ids["p2"], {{"score", 40}}, 2000, {});

  auto names = [](const std::vector<LeaderboardEntry>& entries) {
    std::string out;
    for (const auto& e : entries) out += e.displayName + "@" + std::to_string(e.position) + " ";
    return out;
  };
  EXPECT_EQ(names(s->Leaderboard("score", 0, 3)), "p1@0 p2@1 p3@2 ");
  EXPECT_EQ(names(s->Leaderboard("score", 5, 10)), "p6@5 p7@6 ");
  EXPECT_TRUE(s->Leaderboard("score", 7, 10).empty());
  EXPECT_TRUE(s->Leaderboard("other", 0, 10).empty());

  EXPECT_EQ(names(s->LeaderboardAround("score", ids["p4"], 3)), "p3@2 p4@3 p5@4 ");
  EXPECT_EQ(names(s->LeaderboardAround("score", ids["p1"], 3)), "p1@0 p2@1 p3@2 ");
  EXPECT_EQ(names(s->LeaderboardAround("score", ids["p7"], 3)), "p5@4 p6@5 p7@6 ");
  EXPECT_TRUE(s->LeaderboardAround("score", "missing", 3).empty());

  // A player who moves up to a held value goes behind those who hold it.
  s->SetStatistics(ids["p7"], {{"score", 40}}, 3000, {});
  EXPECT_EQ(names(s->Leaderboard("score", 1, 4)), "p2@1 p3@2 p4@3 p7@4 ");

  const auto plan = [&] {
    std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdb(conninfo_.c_str()), &PQfinish);
    Admin(conninfo_, "ANALYZE statistics");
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
  Admin(cluster_, "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" +
                      database_ + "' AND pid <> pg_backend_pid()");
  EXPECT_THROW(s->TitleValue("a"), StorageUnavailable);
  EXPECT_EQ(s->TitleValue("a"), "1") << "a fresh connection replaces the broken one";

  EXPECT_THROW(PostgresStorage("host=127.0.0.1 port=1 connect_timeout=2 dbname=x", 1),
               StorageUnavailable);
}

TEST_F(PostgresStorageTest, ADatabaseOfANewerSchemaIsRefused) {
  Open();
  EXPECT_NO_THROW(Open()) << "opening an existing database of this schema";
  Admin(conninfo_, "UPDATE schema_version SET version = " +
                       std::to_string(PostgresStorage::kSchemaVersion + 1));
  EXPECT_THROW(Open(), std::runtime_error);
}

}  // namespace
}  // namespace lanehold::server
