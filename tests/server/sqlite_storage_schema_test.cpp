// The SQLite store's schema version: what opening and migrating do with an empty file, an older
// layout and a newer one, and the server's migrate command.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/temp_dir.hpp"
#include "server/server_process.hpp"
#include "server/service_storage_factory.hpp"
#include "server/sqlite_storage.hpp"

namespace lanehold {

namespace server {
namespace {

void Exec(const std::filesystem::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  const std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

int64_t UserVersion(const std::filesystem::path& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr);
  const int64_t version =
      sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return version;
}

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The message of what call throws; empty when it does not throw.
template <typename F>
std::string ErrorOf(F&& call) {
  try {
    call();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

std::vector<std::string> Board(ServiceStorage& storage, const std::string& name) {
  std::vector<std::string> ids;
  for (const auto& e : storage.Leaderboard(name, 0, 10)) ids.push_back(e.playerId);
  return ids;
}

// A file of today's tables written by a build that recorded no schema version.
void WriteVersionlessCurrentLayout(const std::filesystem::path& path) {
  {
    SqliteStorage storage(path);
    for (const std::string_view device : {"device-a", "device-b", "device-c"}) {
      const auto account = storage.FindOrCreateAccount(std::string(device), true, 0)->first;
      storage.SetStatistics(account.playerId, {{"Point", device == "device-b" ? 80 : 50}}, 0, {});
    }
    storage.SetTitleData("VER", "3");
  }
  Exec(path, "PRAGMA user_version = 0");
}

// A file of the layout before leaderboard sort keys, ties by reached_seq.
void WriteLayoutBeforeSortKeys(const std::filesystem::path& path) {
  Exec(path, R"sql(
CREATE TABLE accounts (player_id TEXT PRIMARY KEY, custom_id TEXT NOT NULL UNIQUE,
  display_name TEXT NOT NULL DEFAULT '', avatar_url TEXT NOT NULL DEFAULT '',
  data_version INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL);
CREATE TABLE statistics (player_id TEXT NOT NULL REFERENCES accounts(player_id),
  name TEXT NOT NULL, value INTEGER NOT NULL, reached_seq INTEGER NOT NULL,
  PRIMARY KEY (player_id, name));
CREATE TABLE title_data (key TEXT PRIMARY KEY, value TEXT NOT NULL);
INSERT INTO title_data VALUES ('VER', '3');
INSERT INTO accounts (player_id, custom_id, created_at) VALUES
  ('A', 'device-a', 0), ('B', 'device-b', 0), ('C', 'device-c', 0);
INSERT INTO statistics VALUES ('A', 'Point', 50, 1), ('B', 'Point', 80, 2),
  ('C', 'Point', 50, 3);
)sql");
}

TEST(SqliteStorageSchemaFiles, MigrateCreatesTheTablesOfAnEmptyFileOnce) {
  test::TempDir dir("lanehold-schema");
  const auto path = dir / "backend.sqlite";
  std::ofstream(path).close();

  const SchemaMigration first = MigrateServiceStorage("sqlite:" + path.string());
  EXPECT_TRUE(first.created);
  EXPECT_EQ(first.toVersion, SqliteStorage::kSchemaVersion);
  EXPECT_EQ(UserVersion(path), SqliteStorage::kSchemaVersion);

  const SchemaMigration again = MigrateServiceStorage(path.string());
  EXPECT_FALSE(again.created);
  EXPECT_EQ(again.fromVersion, SqliteStorage::kSchemaVersion);
  EXPECT_EQ(again.toVersion, SqliteStorage::kSchemaVersion);

  // A served database accepts it as it is.
  auto storage = OpenServiceStorage(path.string(), {.olderSchema = OlderSchema::Refuse});
  storage->SetTitleData("VER", "4");
  EXPECT_EQ(storage->TitleValue("VER"), "4");
}

TEST(SqliteStorageSchemaFiles, AnOlderFileIsRefusedUntouchedThenMigratedWithItsData) {
  struct Case {
    const char* layout;
    void (*write)(const std::filesystem::path&);
  };
  for (const Case& c : {Case{"today's tables without a version", WriteVersionlessCurrentLayout},
                        Case{"the layout before sort keys", WriteLayoutBeforeSortKeys}}) {
    SCOPED_TRACE(c.layout);
    test::TempDir dir("lanehold-schema");
    const auto path = dir / "backend.sqlite";
    c.write(path);
    const std::string before = FileBytes(path);

    const std::string refused =
        ErrorOf([&] { OpenServiceStorage(path.string(), {.olderSchema = OlderSchema::Refuse}); });
    EXPECT_NE(refused.find("schema version 0"), std::string::npos) << refused;
    EXPECT_NE(refused.find("lanehold-server migrate --db " + path.string()), std::string::npos)
        << refused;
    EXPECT_EQ(FileBytes(path), before) << "a refused open changed the file";

    const SchemaMigration done = MigrateServiceStorage(path.string());
    EXPECT_FALSE(done.created);
    EXPECT_EQ(done.fromVersion, 0);
    EXPECT_EQ(done.toVersion, SqliteStorage::kSchemaVersion);

    auto storage = OpenServiceStorage(path.string(), {.olderSchema = OlderSchema::Refuse});
    EXPECT_EQ(storage->TitleValue("VER"), "3");
    const auto board = Board(*storage, "Point");
    ASSERT_EQ(board.size(), 3u);
    const auto a = storage->FindOrCreateAccount("device-a", false, 0)->first.playerId;
    const auto b = storage->FindOrCreateAccount("device-b", false, 0)->first.playerId;
    const auto cId = storage->FindOrCreateAccount("device-c", false, 0)->first.playerId;
    EXPECT_EQ(board, (std::vector<std::string>{b, a, cId}));
    // The kept counts serve positions after the move: C overtakes A.
    storage->SetStatistics(cId, {{"Point", 60}}, 1, {});
    EXPECT_EQ(Board(*storage, "Point"), (std::vector<std::string>{b, cId, a}));
    EXPECT_EQ(storage->LeaderboardAround("Point", a, 1).at(0).position, 2);
  }
}

TEST(SqliteStorageSchemaFiles, ANewerSchemaIsRefusedByEveryOpenAndLeftAlone) {
  test::TempDir dir("lanehold-schema");
  const auto path = dir / "backend.sqlite";
  { SqliteStorage created(path); }
  Exec(path, "PRAGMA user_version = 7");
  const std::string before = FileBytes(path);

  const std::vector<std::string> errors = {
      ErrorOf([&] { OpenServiceStorage(path.string(), {.olderSchema = OlderSchema::Upgrade}); }),
      ErrorOf([&] { OpenServiceStorage(path.string(), {.olderSchema = OlderSchema::Refuse}); }),
      ErrorOf([&] { MigrateServiceStorage(path.string()); }),
  };
  for (const auto& error : errors) {
    EXPECT_NE(error.find("schema version 7, newer than this build knows (1)"), std::string::npos)
        << error;
  }
  EXPECT_EQ(FileBytes(path), before);
}

TEST(SqliteStorageSchema, LocationsThatNameNoSqliteFileAreRefused) {
  // A PostgreSQL location is no file: migrate goes to the database it names.
  EXPECT_NE(ErrorOf([] {
              MigrateServiceStorage("postgres://127.0.0.1:1/lanehold?connect_timeout=2");
            }).find("cannot connect to PostgreSQL"),
            std::string::npos);
  EXPECT_NE(ErrorOf([] { OpenServiceStorage("sqlite:"); }), "");
  EXPECT_EQ(OpenServiceStorage("sqlite::memory:")->TitleData().size(), 0u);
}

// What a command writes to its standard output and error, and its exit status.
std::pair<int, std::string> RunCommand(const std::vector<std::string>& args) {
  std::string command = LANEHOLD_SERVER_BINARY;
  for (const auto& a : args) command += " '" + a + "'";
  command += " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("popen failed");
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  const int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(SqliteStorageSchemaFiles, TheServerRefusesAnOlderFileUntilMigrateHasRun) {
  test::TempDir dir("lanehold-schema");
  const auto path = dir / "backend.sqlite";
  WriteLayoutBeforeSortKeys(path);
  const std::string db = "sqlite:" + path.string();

  const auto refused = RunCommand({"--listen", "127.0.0.1:0", "--db", db});
  EXPECT_EQ(refused.first, 1);
  EXPECT_NE(refused.second.find("run `lanehold-server migrate --db " + path.string()),
            std::string::npos)
      << refused.second;
  EXPECT_EQ(RunCommand({"--db", db, "title", "set", "VER", "4"}).first, 1);

  EXPECT_EQ(RunCommand({"migrate", "--db", db}),
            (std::pair<int, std::string>{0, "migrated from schema version 0 to 1\n"}));
  EXPECT_EQ(RunCommand({"migrate", "--db", db}),
            (std::pair<int, std::string>{0, "already at schema version 1: nothing to do\n"}));
  EXPECT_EQ(RunCommand({"--db", db, "title", "set", "VER", "4"}).first, 0);
  test::ServerProcess server({"--listen", "127.0.0.1:0", "--db", db});
  EXPECT_GT(server.port(), 0);
}

}  // namespace
}  // namespace server

}  // namespace lanehold

namespace lanehold::server {
namespace {

// A password in --db would be readable by every user of the machine: it is refused before
// anything is opened, and the refusal does not repeat it.
TEST(ServerCommandLine, ADatabaseLocationWithAPasswordIsRefused) {
  const auto [status, output] =
      RunCommand({"--db", "postgresql://lanehold:hunter2@127.0.0.1:1/lanehold"});
  EXPECT_NE(status, 0);
  EXPECT_NE(output.find("must not carry a password"), std::string::npos) << output;
  EXPECT_EQ(output.find("hunter2"), std::string::npos) << output;
}

}  // namespace
}  // namespace lanehold::server
