// Schema migrations of the PostgreSQL store, and moving a SQLite game into PostgreSQL with the
// server's copy command.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

#include "server/backend_service.hpp"
#include "server/postgres_storage.hpp"
#include "server/scratch_store.hpp"
#include "server/server_process.hpp"
#include "server/service_storage_factory.hpp"

namespace lanehold::server {
namespace {

using nlohmann::json;
using test::ScratchStore;
using test::StoreKind;

// One fixed time for all services here, so that answers containing the time can be compared as
// text and tickets do not run out between steps.
constexpr int64_t kNow = 1'800'000'000'000;

class PostgresMigrationFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!store_.available()) GTEST_SKIP() << "no scratch PostgreSQL cluster (LANEHOLD_PG_SCRATCH)";
  }
  ScratchStore store_{StoreKind::Postgres};
};

TEST_F(PostgresMigrationFiles, MigrateCreatesTheTablesOfAnEmptyDatabaseOnce) {
  // On an empty database the starting version is reported as 0 and the tables are created. A
  // second run finds the current version, creates nothing and reports that version as its start.
  const SchemaMigration created = MigrateServiceStorage(store_.location());
  EXPECT_TRUE(created.created);
  EXPECT_EQ(created.fromVersion, 0);
  EXPECT_EQ(created.toVersion, PostgresStorage::kSchemaVersion);
  const SchemaMigration again = MigrateServiceStorage(store_.location());
  EXPECT_FALSE(again.created);
  EXPECT_EQ(again.fromVersion, PostgresStorage::kSchemaVersion);
  EXPECT_NO_THROW(store_.Open(1, OlderSchema::Refuse));
}

// A database of the previous layout (no leaderboard counts) is refused by a server until
// migrate has run, which builds the counts from the statistics the database holds.
TEST_F(PostgresMigrationFiles, AnOlderDatabaseIsRefusedThenMigratedWithItsBoards) {
  std::vector<std::string> ids;
  {
    // The inner scope closes this storage before the tables are changed behind its back.
    auto s = store_.Open();
    for (int i = 0; i < 6; ++i) {
      ids.push_back(s->FindOrCreateAccount("m" + std::to_string(i), true, kNow)->first.playerId);
      // Gives m0 to m5 the values 0, 10, 20, 0, 10, 20, so each value is shared by two players and
      // the migrated board must also keep who came first.
      s->SetStatistics(ids.back(), {{"KilledEnemies", 10 * (i % 3)}}, kNow, {});
    }
  }
  // Puts the database back to version 1 by dropping the counts and resetting the number. The
  // statistics rows stay, as the migration has to rebuild the counts from them.
  store_.Sql("DROP TABLE board_counts; UPDATE schema_version SET version = 1");

  // A plain try block because the text matters as well: the message has to name the command that
  // helps. ADD_FAILURE records a failure without throwing the runtime_error caught below.
  try {
    store_.Open(1, OlderSchema::Refuse);
    ADD_FAILURE() << "an older schema was served";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("lanehold-server migrate"), std::string::npos) << e.what();
  }
  EXPECT_EQ(test::RunServerCommand({"migrate", "--db", store_.location()}), 0);

  auto s = store_.Open(1, OlderSchema::Refuse);
  // Values 20 (m2, m5), 10 (m1, m4), 0 (m0, m3): m4 is fourth.
  const auto around = s->LeaderboardAround("KilledEnemies", ids[4], 3);
  // The window of 3 around position 3 covers 2 to 4, that is m1, m4 and m0, which puts m4 in the
  // middle.
  ASSERT_EQ(around.size(), 3U);
  EXPECT_EQ(around[1].playerId, ids[4]);
  EXPECT_EQ(around[1].position, 3);
  // Position 5 is the last of six. It belongs to m3, because m0 reached 0 earlier and stands ahead
  // of it.
  EXPECT_EQ(s->Leaderboard("KilledEnemies", 5, 10).at(0).playerId, ids[3]);
}

TEST_F(PostgresMigrationFiles, ANewerDatabaseIsRefusedByServeAndMigrate) {
  // Creates the tables first, so there is a version row to raise by one.
  MigrateServiceStorage(store_.location());
  store_.Sql("UPDATE schema_version SET version = " +
             std::to_string(PostgresStorage::kSchemaVersion + 1));
  EXPECT_THROW(MigrateServiceStorage(store_.location()), std::runtime_error);
  EXPECT_THROW(store_.Open(), std::runtime_error);
}

// A game played on SQLite, then copied: every endpoint answers the same on PostgreSQL, the
// tickets issued before the copy work, and versions go on from where they were.
TEST_F(PostgresMigrationFiles, CopyFromSqliteAnswersEveryEndpointTheSame) {
  ScratchStore sqlite(StoreKind::Sqlite);
  BackendServiceOptions options;
  options.adminKey = "admin-secret";
  options.nowUnixMillis = [] { return kNow; };
  // Calls the service directly. It sends no admin key, so the admin request further down is built
  // by hand.
  auto send = [](BackendService& service, const std::string& method, const std::string& path,
                 const std::string& body, const std::string& ticket,
                 std::map<std::string, std::string> query = {}) {
    ServiceRequest r{method, path, std::move(query), {}, body, "10.0.0.1"};
    if (!ticket.empty()) r.headers["authorization"] = "Bearer " + ticket;
    return service.Handle(r);
  };

  struct Player {
    std::string id, ticket;
  };
  std::vector<Player> players;
  {
    BackendService game(sqlite.Open(), options);
    // Without the admin key the write is refused; the same body with the key is accepted next.
    ASSERT_EQ(send(game, "PUT", "/v1/admin/title-data", R"({"key":"VER","value":"7"})", "").status,
              403);
    ServiceRequest admin{"PUT",
                         "/v1/admin/title-data",
                         {},
                         {{"x-admin-key", "admin-secret"}},
                         R"({"key":"VER","value":"7"})",
                         "10.0.0.1"};
    ASSERT_EQ(game.Handle(admin).status, 200);
    for (int i = 0; i < 5; ++i) {
      const json login = json::parse(
          send(game, "POST", "/v1/login",
               json{{"customId", "device-" + std::to_string(i)}, {"createAccount", true}}.dump(),
               "")
              .body);
      players.push_back({login["playerId"], login["sessionTicket"]});
      const Player& p = players.back();
      // The quotes in the name check that the copy carries such text over unchanged.
      send(game, "POST", "/v1/player/display-name",
           json{{"displayName", "Name '" + std::to_string(i) + "'"}}.dump(), p.ticket);
      send(game, "POST", "/v1/player/avatar",
           json{{"avatarUrl", "https://example.invalid/" + std::to_string(i)}}.dump(), p.ticket);
      // Player i saves i + 1 times, so the versions differ between players. Player 3 ends at
      // version 4 with GDT "save 3" and the keys K0 to K3.
      for (int save = 0; save <= i; ++save) {
        send(game, "POST", "/v1/player/data",
             json{{"data",
                   {{"GDT", "save " + std::to_string(save)}, {"K" + std::to_string(save), "v"}}}}
                 .dump(),
             p.ticket);
      }
      // Ties at 30, in the order the players reached it.
      send(game, "POST", "/v1/player/statistics",
           json{{"statistics", {{{"name", "KilledEnemies"}, {"value", i < 3 ? 30 : 10 * i}}}}}
               .dump(),
           p.ticket);
    }
  }

  ASSERT_EQ(
      test::RunServerCommand({"copy", "--from", sqlite.location(), "--to", store_.location()}), 0);

  BackendService before(sqlite.Open(), options);
  // Opening with Refuse requires the copy to have left the target at the current schema, with no
  // migration step in between.
  BackendService after(store_.Open(1, OlderSchema::Refuse), options);
  for (const Player& p : players) {
    // Players 0 to 3 all hold 30 (10 * 3 for the last) and player 4 leads with 40. The page from 2
    // with 2 entries therefore falls inside the tie, showing players 1 and 2, and differs if the
    // copy loses the order in which the value was reached.
    for (const auto& [path, query] :
         std::vector<std::pair<std::string, std::map<std::string, std::string>>>{
             {"/v1/title-data", {}},
             {"/v1/player/data", {}},
             {"/v1/leaderboard", {{"name", "KilledEnemies"}}},
             {"/v1/leaderboard", {{"name", "KilledEnemies"}, {"start", "2"}, {"max", "2"}}},
             {"/v1/leaderboard/around", {{"name", "KilledEnemies"}, {"max", "3"}}},
             {"/v1/time", {}}}) {
      const auto a = send(before, "GET", path, "", p.ticket, query);
      const auto b = send(after, "GET", path, "", p.ticket, query);
      // Checked by itself so that two identical error answers cannot pass as a match.
      EXPECT_EQ(a.status, 200) << path;
      EXPECT_EQ(b.status, a.status) << path;
      EXPECT_EQ(b.body, a.body) << path;
    }
  }
  // No creation is asked for, so the account must have come across with the copy. Selected fields
  // are compared, not the whole body, since each login also returns a session ticket of its own.
  const std::string login = json{{"customId", "device-3"}}.dump();
  const json a = json::parse(send(before, "POST", "/v1/login", login, "").body);
  const json b = json::parse(send(after, "POST", "/v1/login", login, "").body);
  EXPECT_EQ(b["playerId"], a["playerId"]);
  EXPECT_EQ(b["profile"], a["profile"]);
  EXPECT_EQ(b["statistics"], a["statistics"]);
  // The next write expects the version the copy carried over.
  EXPECT_EQ(send(after, "POST", "/v1/player/data",
                 json{{"data", {{"GDT", "x"}}}, {"expectedVersion", 4}}.dump(), players[3].ticket)
                .status,
            200);

  // A target that holds a game is refused, unless told to replace it.
  EXPECT_EQ(
      test::RunServerCommand({"copy", "--from", sqlite.location(), "--to", store_.location()}), 1);
  // Still 5, from the write above: the refused copy changed nothing in the target.
  EXPECT_EQ(
      json::parse(send(after, "GET", "/v1/player/data", "", players[3].ticket).body)["version"], 5);
  EXPECT_EQ(test::RunServerCommand(
                {"copy", "--from", sqlite.location(), "--to", store_.location(), "--replace"}),
            0);
  // Back to the source's version 4, so the replacement dropped the write made after the first
  // copy. The ticket issued on SQLite still works, and the running service sees the new contents
  // without being reopened.
  EXPECT_EQ(
      json::parse(send(after, "GET", "/v1/player/data", "", players[3].ticket).body)["version"], 4);
}

}  // namespace
}  // namespace lanehold::server
