/*
 * Keeps the game's data in one SQLite file, or in memory. Writes go through a single connection
 * under a mutex, while reads borrow read-only connections from a pool; an in-memory database uses
 * the writer for both. Opening checks the schema version, and upgrades it where allowed, before a
 * Connection prepares its statements, since these need the finished tables. A leaderboard is the
 * statistics table read in the order of a sort key, and the counts kept through LeaderboardRanks
 * must change in the same transaction as those keys.
 */
#include "server/sqlite_storage.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <type_traits>

#include "server/connection_pool.hpp"
#include "server/leaderboard_ranks.hpp"
#include "server/session_tickets.hpp"
#include "server/sqlite_statement.hpp"

namespace lanehold {

namespace server {
namespace {

// Runs on older files as well as empty ones. IF NOT EXISTS leaves an existing table as it is, even
// when it lacks a newer column, so an added column also needs a migration step, as in
// MigrateFrom0. The unique index on (name, sort_key) is made there too, once the keys are filled
// in.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
  player_id TEXT PRIMARY KEY,
  custom_id TEXT NOT NULL UNIQUE,
  display_name TEXT NOT NULL DEFAULT '',
  avatar_url TEXT NOT NULL DEFAULT '',
  data_version INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS tickets (
  ticket_hash TEXT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES accounts(player_id),
  expires_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS tickets_by_expiry ON tickets(expires_at);
CREATE INDEX IF NOT EXISTS tickets_by_player ON tickets(player_id);
CREATE TABLE IF NOT EXISTS title_data (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS player_data (
  player_id TEXT NOT NULL REFERENCES accounts(player_id),
  key TEXT NOT NULL,
  value TEXT NOT NULL,
  bytes INTEGER NOT NULL,
  PRIMARY KEY (player_id, key)
);
CREATE TABLE IF NOT EXISTS statistics (
  player_id TEXT NOT NULL REFERENCES accounts(player_id),
  name TEXT NOT NULL,
  value INTEGER NOT NULL,
  reached_seq INTEGER NOT NULL,
  sort_key INTEGER,
  updated_at INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (player_id, name)
);
)sql";

void ExecScript(sqlite3* db, const char* sql) {
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    // Copied first, because the buffer is released before the error is thrown.
    const std::string message = error ? error : sqlite3_errmsg(db);
    sqlite3_free(error);
    ThrowDatabaseError(rc, "database setup failed", message.c_str());
  }
}

// SQLITE_OPEN_NOMUTEX turns off SQLite's own locking of the connection, so callers must keep each
// one to a single thread at a time: the writer by its mutex, the readers by their leases.
sqlite3* OpenConnection(const std::string& name, int flags, std::chrono::milliseconds busy) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    // A failed open can still leave a handle that has to be closed; closing a null one does
    // nothing. The message belongs to the handle, so it was copied before.
    sqlite3_close(db);
    ThrowDatabaseError(rc, "cannot open the database " + name, message.c_str());
  }
  sqlite3_extended_result_codes(db, 1);
  // SQLite takes the timeout as an int of milliseconds; the clamp keeps a huge or negative
  // duration from wrapping in the cast.
  sqlite3_busy_timeout(db, static_cast<int>(std::clamp<int64_t>(busy.count(), 0, 1 << 30)));
  return db;
}

// Up to 100 leaderboard entries from a sort key on; the position of the first is given.
constexpr const char* kBoardFrom =
    "SELECT s.player_id, a.display_name, a.avatar_url, s.value FROM statistics s "
    "JOIN accounts a ON a.player_id = s.player_id WHERE s.name = ?1 AND s.sort_key >= ?2 "
    "ORDER BY s.sort_key LIMIT ?3";

// One connection and its statements. The handle is declared first, so it closes last.
struct Connection {
  struct Handle {
    sqlite3* db;
    ~Handle() { sqlite3_close(db); }
  } handle;
  sqlite3* db = handle.db;

  // BEGIN IMMEDIATE takes the write lock at once, so a write waits for other processes here and
  // not halfway through, after it has read values it relies on. Plain BEGIN takes no write lock.
  Statement begin{db, "BEGIN IMMEDIATE"}, beginRead{db, "BEGIN"}, commit{db, "COMMIT"},
      rollback{db, "ROLLBACK"};
  Statement accountByCustomId{
      db,
      "SELECT player_id, custom_id, display_name, avatar_url FROM accounts WHERE custom_id = ?"};
  Statement accountById{
      db,
      "SELECT player_id, custom_id, display_name, avatar_url FROM accounts WHERE player_id = ?"};
  // A clash on player_id or custom_id inserts nothing and is no error; the caller tells by the
  // count of changed rows.
  Statement insertAccount{
      db, "INSERT OR IGNORE INTO accounts (player_id, custom_id, created_at) VALUES (?, ?, ?)"};
  Statement setName{db, "UPDATE accounts SET display_name = ? WHERE player_id = ?"};
  Statement setAvatar{db, "UPDATE accounts SET avatar_url = ? WHERE player_id = ?"};
  Statement insertTicket{
      db, "INSERT INTO tickets (ticket_hash, player_id, expires_at) VALUES (?, ?, ?)"};
  // The opposite of the test in ticketPlayer: a ticket that expires at 1000 is already dead at
  // 1000 in both.
  Statement dropExpiredTickets{db, "DELETE FROM tickets WHERE expires_at <= ?"};
  // Row ids grow with each insert, so the largest are the newest tickets.
  Statement trimTickets{db,
                        "DELETE FROM tickets WHERE player_id = ?1 AND rowid NOT IN "
                        "(SELECT rowid FROM tickets WHERE player_id = ?1 "
                        "ORDER BY rowid DESC LIMIT ?2)"};
  Statement retireTicket{db, "DELETE FROM tickets WHERE ticket_hash = ?"};
  Statement ticketPlayer{db,
                         "SELECT player_id FROM tickets WHERE ticket_hash = ? AND expires_at > ?"};
  Statement titleAll{db, "SELECT key, value FROM title_data ORDER BY key"};
  Statement titleOne{db, "SELECT value FROM title_data WHERE key = ?"};
  Statement titleSet{db,
                     "INSERT INTO title_data (key, value) VALUES (?, ?) "
                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value"};
  Statement dataAll{db, "SELECT key, value FROM player_data WHERE player_id = ? ORDER BY key"};
  Statement dataVersion{db, "SELECT data_version FROM accounts WHERE player_id = ?"};
  Statement dataUpsert{
      db,
      "INSERT INTO player_data (player_id, key, value, bytes) VALUES (?, ?, ?, ?) "
      "ON CONFLICT(player_id, key) DO UPDATE SET value = excluded.value, bytes = excluded.bytes"};
  // SUM over no rows is NULL, which COALESCE turns into 0 for a player without data.
  Statement dataBytes{db, "SELECT COALESCE(SUM(bytes), 0) FROM player_data WHERE player_id = ?"};
  Statement dataSetVersion{db, "UPDATE accounts SET data_version = ? WHERE player_id = ?"};
  Statement statOfPlayer{db,
                         "SELECT name, value FROM statistics WHERE player_id = ? ORDER BY name"};
  Statement statOne{db,
                    "SELECT value, sort_key, updated_at FROM statistics "
                    "WHERE player_id = ? AND name = ?"};
  Statement statInsert{db,
                       "INSERT INTO statistics "
                       "(player_id, name, value, reached_seq, sort_key, updated_at) "
                       "VALUES (?, ?, ?, ?, ?, ?)"};
  Statement statMove{db,
                     "UPDATE statistics SET value = ?3, reached_seq = ?4, sort_key = ?5, "
                     "updated_at = ?6 WHERE player_id = ?1 AND name = ?2"};
  Statement statTouch{db,
                      "UPDATE statistics SET updated_at = ?3 WHERE player_id = ?1 AND name = ?2"};
  // Gives one row even when nobody holds the value, with NULL in it, so the caller has to test for
  // NULL and not just for a row.
  Statement lastKeyOfValue{db,
                           "SELECT MAX(sort_key) FROM statistics "
                           "WHERE name = ?1 AND sort_key >= ?2 AND sort_key <= ?3"};
  Statement board{db, kBoardFrom};
  // Walks up the board from a key: offset 0 is the entry right above it, offset 2 the third one
  // above.
  Statement keyBefore{db,
                      "SELECT sort_key FROM statistics WHERE name = ?1 AND sort_key < ?2 "
                      "ORDER BY sort_key DESC LIMIT 1 OFFSET ?3"};
  LeaderboardRanks ranks{db};

  explicit Connection(sqlite3* opened) : handle{opened} {}

  // Relies on the column order of accountById and accountByCustomId, which follows the fields of
  // Account.
  Account ReadAccount(Statement::Cursor& c) {
    return Account{c.Text(0), c.Text(1), c.Text(2), c.Text(3)};
  }

  // The position is counted up from the one given and not read from the table, so key and position
  // must describe the same entry, taken from the same snapshot.
  std::vector<LeaderboardEntry> Board(const std::string& name, int64_t key, int64_t position,
                                      int64_t max) {
    std::vector<LeaderboardEntry> entries;
    auto c = board.Run(name, key, max);
    for (; c.Step(); ++position) {
      entries.push_back(LeaderboardEntry{position, c.Text(0), c.Text(1), c.Text(2),
                                         static_cast<int32_t>(c.Int(3))});
    }
    return entries;
  }
};

// Runs body(connection, commit) between begin and COMMIT; a body that clears commit, or throws,
// rolls back instead.
template <typename F>
auto InTransaction(Connection& c, Statement& begin, F&& body) {
  // Outside the try block: when the transaction cannot begin there is nothing to roll back.
  begin.Exec();
  try {
    bool commit = true;
    if constexpr (std::is_void_v<decltype(body(c, commit))>) {
      body(c, commit);
      (commit ? c.commit : c.rollback).Exec();
    } else {
      auto result = body(c, commit);
      (commit ? c.commit : c.rollback).Exec();
      // Reached after COMMIT has succeeded; if it throws, the caller gets the exception and not a
      // result that was never stored.
      return result;
    }
  } catch (...) {
    // SQLite may have ended the transaction itself after an error such as a full disk, and
    // ROLLBACK then fails. That second error is dropped so the first one reaches the caller.
    try {
      c.rollback.Exec();
    } catch (...) {
    }
    throw;
  }
}

constexpr int kSchemaVersion = SqliteStorage::kSchemaVersion;

// The recorded schema version, and whether the database holds any table yet.
struct SchemaState {
  int version = 0;
  bool empty = true;
};

// A file whose version was never set also reads as 0, so the version alone cannot tell a new file
// from an old one; the count of tables does.
SchemaState ReadSchemaState(sqlite3* db) {
  Statement version(db, "PRAGMA user_version");
  Statement tables(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'");
  return {static_cast<int>(version.Integer(0)), tables.Integer(0) == 0};
}

// Refuses a schema this build cannot serve, before anything in the file is changed.
void CheckSchema(const SchemaState& state, const std::string& name, OlderSchema older) {
  // Refused under either setting of older, since there is no way back from a newer layout here.
  if (state.version > kSchemaVersion) {
    throw std::runtime_error("the database " + name + " has schema version " +
                             std::to_string(state.version) + ", newer than this build knows (" +
                             std::to_string(kSchemaVersion) + "): run a newer lanehold-server");
  }
  // An empty database passes even with Refuse, because creating its tables upgrades nothing.
  // Version 0 with tables in it is refused.
  if (state.version < kSchemaVersion && !state.empty && older == OlderSchema::Refuse) {
    throw std::runtime_error("the database " + name + " has schema version " +
                             std::to_string(state.version) + ", older than this build's (" +
                             std::to_string(kSchemaVersion) +
                             "): run `lanehold-server migrate --db " + name + "` first");
  }
}

// Version 0 to 1: statistics gain their sort keys (ties in the order the values were reached)
// and the counts of the leaderboards are built from them. Version 0 is any file without a
// recorded version: the layout before sort keys, or this one.
void MigrateFrom0(sqlite3* db) {
  bool hasSortKey = false;
  {
    // A file without a recorded version may have the column already, and adding it a second time
    // would fail.
    Statement columns(db, "SELECT 1 FROM pragma_table_info('statistics') WHERE name = 'sort_key'");
    hasSortKey = columns.Integer(0) == 1;
  }
  if (!hasSortKey) {
    ExecScript(db,
               "ALTER TABLE statistics ADD COLUMN sort_key INTEGER;"
               "ALTER TABLE statistics ADD COLUMN updated_at INTEGER NOT NULL DEFAULT 0;");
  }
  // The same key as LeaderboardRanks::SortKey: distance below the largest int32 value in the
  // upper bits, the rank among equal values in the lower 31.
  ExecScript(db, R"sql(
UPDATE statistics SET sort_key = k.key FROM (
  SELECT rowid AS id, ((2147483647 - value) << 31) |
    (ROW_NUMBER() OVER (PARTITION BY name, value ORDER BY reached_seq) - 1) AS key
  FROM statistics) AS k
WHERE statistics.rowid = k.id;
DROP INDEX IF EXISTS statistics_by_rank;
CREATE UNIQUE INDEX IF NOT EXISTS statistics_by_key ON statistics(name, sort_key);
DELETE FROM board_counts;
)sql");
  // Prepared after the script above, which fills the sort keys and empties the counts. Level n
  // groups keys by what is left without their lowest 8 * n bits: key 1000 falls into bucket 3 at
  // level 1 (1000 >> 8) and into bucket 0 at level 2.
  Statement count(db,
                  "INSERT INTO board_counts (name, level, bucket, count) "
                  "SELECT name, ?1, sort_key >> ?2, COUNT(*) FROM statistics "
                  "GROUP BY name, sort_key >> ?2");
  // A key has at most 63 bits, so level 7, shifting by 56, leaves at most 128 buckets for a board.
  for (int level = 1; level <= 7; ++level) count.Exec(level, 8 * level);
}

// Creates the tables of an empty database, or brings an older one up to this build's version,
// in one transaction: a failure leaves the file as it was.
SchemaMigration BringUpToDate(sqlite3* db, const std::string& name, OlderSchema older) {
  ExecScript(db, "BEGIN IMMEDIATE");
  try {
    // Read again under the write lock: another process may have migrated meanwhile.
    const SchemaState state = ReadSchemaState(db);
    // Repeated on the fresh state, as the other process may have brought the file to a version
    // newer than this build's.
    CheckSchema(state, name, older);
    const SchemaMigration done{state.version, kSchemaVersion, state.empty};
    // Skipped when another process has finished the work; fromVersion and toVersion are then
    // equal.
    if (state.version < kSchemaVersion) {
      ExecScript(db, kSchema);
      ExecScript(db, LeaderboardRanks::Schema());
      // Comes after both scripts, since it rewrites statistics and fills board_counts. A new
      // database passes through here too, with no rows to convert, and gets its index on the sort
      // keys.
      if (state.version < 1) MigrateFrom0(db);
      ExecScript(db, ("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
    }
    ExecScript(db, "COMMIT");
    return done;
  } catch (...) {
    // Called directly and its result ignored, so that a failed rollback cannot replace the error
    // being rethrown.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

}  // namespace

struct SqliteStorage::Impl {
  std::string name;
  bool inMemory = false;
  std::chrono::milliseconds busyTimeout{};
  SchemaMigration schemaOnOpen;

  std::unique_ptr<Connection> writer;
  std::mutex writerMutex;
  // The last reached_seq handed out, guarded by writerMutex like the writer itself.
  int64_t statisticSeq = 0;

  // Read-only connections, each used by one thread at a time.
  static constexpr int kMaxReaders = 16;
  std::unique_ptr<Connection> OpenReader() const {
    // Uses name and busyTimeout as they are when a reader is opened, so the constructor sets both
    // before any read can happen.
    return std::make_unique<Connection>(OpenConnection(name, SQLITE_OPEN_READONLY, busyTimeout));
  }
  ConnectionPool<Connection> readers{kMaxReaders, [this] { return OpenReader(); }};

  // body(connection) on a reader, or on the writer of an in-memory database.
  template <typename F>
  auto Read(F&& body) {
    // Every connection to ":memory:" would open a separate, empty database, so reads have to share
    // the writer and its mutex.
    if (inMemory) {
      std::lock_guard lock(writerMutex);
      return body(*writer);
    }
    ConnectionPool<Connection>::Lease lease(readers);
    return body(*lease);
  }

  // The same inside one read transaction, so that every statement sees the same state.
  template <typename F>
  auto ReadSnapshot(F&& body) {
    return Read([&](Connection& c) {
      // The flag is left alone, so the transaction ends with COMMIT; as nothing was written, that
      // just lets go of the snapshot.
      return InTransaction(c, c.beginRead, [&](Connection& in, bool&) { return body(in); });
    });
  }

  // body(connection, commit) in a write transaction.
  template <typename F>
  auto Write(F&& body) {
    // The mutex is not recursive: a body works on the connection it is given and must not call
    // Read or Write again.
    std::lock_guard lock(writerMutex);
    return InTransaction(*writer, writer->begin, std::forward<F>(body));
  }

  // A single statement on the writer, a transaction of its own.
  template <typename F>
  auto WriteOne(F&& body) {
    // Outside BEGIN, SQLite commits each statement by itself, so a body that runs two of them
    // would not be atomic and belongs in Write.
    std::lock_guard lock(writerMutex);
    return body(*writer);
  }
};

SqliteStorage::SqliteStorage(const std::filesystem::path& path,
                             std::chrono::milliseconds busyTimeout, OlderSchema olderSchema)
    : impl_(new Impl) {
  auto& i = *impl_;
  i.name = path.string();
  i.inMemory = i.name == ":memory:";
  i.busyTimeout = busyTimeout;
  // Owned by this function until the writer takes it over, so the catch block has to close it.
  sqlite3* db = OpenConnection(i.name, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, busyTimeout);
  try {
    // Checked before the journal mode changes the file.
    const SchemaState state = ReadSchemaState(db);
    CheckSchema(state, i.name, olderSchema);
    // With a write-ahead log, readers keep seeing the last committed state while the writer works.
    // The mode is stored in the file, so readers need not set it; an in-memory database cannot use
    // it.
    if (!i.inMemory) ExecScript(db, "PRAGMA journal_mode=WAL;");
    // Foreign keys are off by default, are set per connection and cannot be switched inside a
    // transaction, so this comes before BringUpToDate. With them on, a ticket, player value or
    // statistic for an unknown player is refused.
    ExecScript(db, "PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
    i.schemaOnOpen = {state.version, state.version, false};
    if (state.version != kSchemaVersion) i.schemaOnOpen = BringUpToDate(db, i.name, olderSchema);
  } catch (...) {
    sqlite3_close(db);
    throw;
  }
  // From here the Connection owns the handle and closes it even when preparing a statement throws.
  // Inside the try block above it would be closed twice.
  i.writer = std::make_unique<Connection>(db);
  Statement seq(db, "SELECT COALESCE(MAX(reached_seq), 0) FROM statistics");
  // Goes on from the highest number stored: after 41 the next value reached gets 42, behind all
  // earlier ones.
  i.statisticSeq = seq.Integer(0);
}

SqliteStorage::~SqliteStorage() = default;

const SchemaMigration& SqliteStorage::SchemaOnOpen() const {
  return impl_->schemaOnOpen;
}

// Reads the five tables in one snapshot, so that rows refer only to accounts that were sent.
// Accounts come first because the others name them. For an in-memory database the sink runs while
// writerMutex is held, so it must not call back into this store.
void SqliteStorage::ExportRows(StoredRowSink& sink) {
  impl_->ReadSnapshot([&](Connection& c) {
    {
      Statement rows(c.db,
                     "SELECT player_id, custom_id, display_name, avatar_url, data_version, "
                     "created_at FROM accounts ORDER BY player_id");
      for (auto r = rows.Run(); r.Step();)
        sink.Add(StoredAccount{r.Text(0), r.Text(1), r.Text(2), r.Text(3), r.Int(4), r.Int(5)});
    }
    {
      // Row id order is the order of issue, which a receiver needs to know which tickets are
      // oldest.
      Statement rows(c.db, "SELECT ticket_hash, player_id, expires_at FROM tickets ORDER BY rowid");
      for (auto r = rows.Run(); r.Step();) sink.Add(StoredTicket{r.Text(0), r.Text(1), r.Int(2)});
    }
    {
      Statement rows(c.db, "SELECT key, value FROM title_data ORDER BY key");
      for (auto r = rows.Run(); r.Step();) sink.Add(StoredTitleValue{r.Text(0), r.Text(1)});
    }
    {
      Statement rows(c.db, "SELECT player_id, key, value FROM player_data ORDER BY player_id, key");
      for (auto r = rows.Run(); r.Step();)
        sink.Add(StoredPlayerValue{r.Text(0), r.Text(1), r.Text(2)});
    }
    {
      // Neither reached_seq nor sort_key is handed over; the order of the rows alone carries who
      // reached a value first.
      Statement rows(c.db,
                     "SELECT player_id, name, value, updated_at FROM statistics "
                     "ORDER BY reached_seq");
      for (auto r = rows.Run(); r.Step();) {
        sink.Add(StoredStatistic{r.Text(0), r.Text(1), static_cast<int32_t>(r.Int(2)), r.Int(3)});
      }
    }
    return 0;
  });
}

std::optional<std::pair<Account, bool>> SqliteStorage::FindOrCreateAccount(
    const std::string& customId, bool create, int64_t nowMillis) {
  // Looks up and inserts under one write lock, so two callers with the same new custom id cannot
  // both create an account: the second finds the first one's. A plain lookup takes that lock as
  // well.
  return impl_->Write([&](Connection& c, bool&) -> std::optional<std::pair<Account, bool>> {
    {
      auto found = c.accountByCustomId.Run(customId);
      if (found.Step()) return std::pair{c.ReadAccount(found), false};
    }
    if (!create) return std::nullopt;
    // 64 random bits make a collision unlikely; a few tries make it harmless.
    for (int attempt = 0; attempt < 8; ++attempt) {
      const std::string playerId = session_tickets::NewPlayerId();
      c.insertAccount.Exec(playerId, customId, nowMillis);
      // The custom id was just found to be missing under the lock, so 0 changed rows means the
      // player id is taken and another is drawn.
      if (sqlite3_changes(c.db) == 1) return std::pair{Account{playerId, customId, "", ""}, true};
    }
    throw std::runtime_error("cannot allocate a player id");
  });
}

std::optional<Account> SqliteStorage::FindAccount(const std::string& playerId) {
  return impl_->Read([&](Connection& c) -> std::optional<Account> {
    auto found = c.accountById.Run(playerId);
    if (!found.Step()) return std::nullopt;
    return c.ReadAccount(found);
  });
}

void SqliteStorage::SetDisplayName(const std::string& playerId, const std::string& name) {
  // An unknown player matches no row, and the call ends without an error.
  impl_->WriteOne([&](Connection& c) { c.setName.Exec(name, playerId); });
}

void SqliteStorage::SetAvatarUrl(const std::string& playerId, const std::string& url) {
  impl_->WriteOne([&](Connection& c) { c.setAvatar.Exec(url, playerId); });
}

void SqliteStorage::StoreTicket(const std::string& ticketHash, const std::string& playerId,
                                int64_t expiresAtMillis, int64_t nowMillis, int maxLiveTickets) {
  impl_->Write([&](Connection& c, bool&) {
    c.dropExpiredTickets.Exec(nowMillis);
    c.insertTicket.Exec(ticketHash, playerId, expiresAtMillis);
    // Runs after the insert, so the new ticket counts: with a limit of 3 and four tickets now
    // stored, the oldest goes. At least 1 is kept, since 0 would delete the ticket just stored and
    // SQLite reads a negative LIMIT as no limit.
    c.trimTickets.Exec(playerId, std::max(1, maxLiveTickets));
  });
}

void SqliteStorage::RetireTicket(const std::string& ticketHash) {
  impl_->WriteOne([&](Connection& c) { c.retireTicket.Exec(ticketHash); });
}

std::optional<std::string> SqliteStorage::PlayerOfTicket(const std::string& ticketHash,
                                                         int64_t nowMillis) {
  return impl_->Read([&](Connection& c) -> std::optional<std::string> {
    auto found = c.ticketPlayer.Run(ticketHash, nowMillis);
    if (!found.Step()) return std::nullopt;
    return found.Text(0);
  });
}

std::map<std::string, std::string> SqliteStorage::TitleData() {
  return impl_->Read([&](Connection& c) {
    std::map<std::string, std::string> data;
    auto rows = c.titleAll.Run();
    while (rows.Step()) data.emplace(rows.Text(0), rows.Text(1));
    return data;
  });
}

std::optional<std::string> SqliteStorage::TitleValue(const std::string& key) {
  return impl_->Read([&](Connection& c) -> std::optional<std::string> {
    auto found = c.titleOne.Run(key);
    if (!found.Step()) return std::nullopt;
    return found.Text(0);
  });
}

void SqliteStorage::SetTitleData(const std::string& key, const std::string& value) {
  impl_->WriteOne([&](Connection& c) { c.titleSet.Exec(key, value); });
}

void SqliteStorage::SetTitleData(const std::map<std::string, std::string>& values) {
  impl_->Write([&](Connection& c, bool&) {
    for (const auto& [key, value] : values) c.titleSet.Exec(key, value);
  });
}

PlayerDataRecord SqliteStorage::ReadPlayerData(const std::string& playerId) {
  // One read transaction, so the version always matches the data returned with it.
  return impl_->ReadSnapshot([&](Connection& c) {
    PlayerDataRecord record;
    // An unknown player reads as version 0 with no data, the same as one who has never written.
    record.version = c.dataVersion.Integer(0, playerId);
    auto rows = c.dataAll.Run(playerId);
    while (rows.Step()) record.data.emplace(rows.Text(0), rows.Text(1));
    return record;
  });
}

PlayerDataWriteResult SqliteStorage::WritePlayerData(
    const std::string& playerId, const std::map<std::string, std::string>& changes,
    std::optional<int64_t> expectedVersion, std::size_t maxTotalBytes) {
  return impl_->Write([&](Connection& c, bool& commit) -> PlayerDataWriteResult {
    // The fallback of -1 cannot be a stored version, as these start at 0 and only grow, so it
    // marks a missing account.
    const int64_t version = c.dataVersion.Integer(-1, playerId);
    if (version < 0) throw std::runtime_error("no such player");
    if (expectedVersion && *expectedVersion != version) {
      commit = false;
      return {PlayerDataWrite::VersionConflict, version};
    }
    for (const auto& [key, value] : changes) {
      // An entry counts with key and value: "hp" with "100" takes 5 bytes, and replacing the value
      // by "90" makes it 4.
      c.dataUpsert.Exec(playerId, key, value, static_cast<int64_t>(key.size() + value.size()));
    }
    // Measured after the upserts, because replaced values must no longer count; clearing commit
    // then takes the upserts back. A total of exactly maxTotalBytes is accepted.
    if (static_cast<uint64_t>(c.dataBytes.Integer(0, playerId)) > maxTotalBytes) {
      commit = false;
      return {PlayerDataWrite::TooLarge, version};
    }
    // Goes up once per call, however many keys changed, and also when changes is empty.
    c.dataSetVersion.Exec(version + 1, playerId);
    return {PlayerDataWrite::Written, version + 1};
  });
}

StatisticsWriteResult SqliteStorage::SetStatistics(
    const std::string& playerId, const std::vector<StatisticValue>& values, int64_t nowMillis,
    const std::map<std::string, StatisticLimit>& limits) {
  auto& i = *impl_;
  return i.Write([&](Connection& c, bool& commit) -> StatisticsWriteResult {
    // Values are applied one by one inside the transaction, so a name given twice is checked and
    // ranked the second time against the result of the first.
    for (const auto& v : values) {
      std::optional<int64_t> oldValue, oldKey;
      int64_t oldMillis = 0;
      {
        auto found = c.statOne.Run(playerId, v.name);
        if (found.Step()) {
          oldValue = found.Int(0);
          oldKey = found.Int(1);
          oldMillis = found.Int(2);
        }
      }
      // Limits apply to changes only: a player's first value of a statistic is taken as it is.
      if (auto limit = limits.find(v.name); oldValue && limit != limits.end()) {
        const auto change =
            CheckStatisticChange(limit->second, *oldValue, oldMillis, v.value, nowMillis);
        if (change != StatisticChange::Accepted) {
          // Also undoes the values already applied earlier in this call.
          commit = false;
          return {change, v.name};
        }
      }
      // An empty oldValue equals no number, so a first value of 0 is still inserted.
      if (oldValue == v.value) {
        // Sent again unchanged: the entry keeps its place.
        c.statTouch.Exec(playerId, v.name, nowMillis);
        continue;
      }
      // Behind everyone who holds this value already.
      int64_t key = LeaderboardRanks::FirstKeyOf(v.value);
      {
        auto last = c.lastKeyOfValue.Run(v.name, key, LeaderboardRanks::LastKeyOf(v.value));
        // Ranks among equal values start at 0. If the last holder of 100 has rank 1, its key is
        // the first key plus 1, and the newcomer gets rank 2. Gaps left by players who moved on
        // stay open: ranks 0 and 2 lead to 3, which keeps the order without touching other rows.
        if (last.Step() && !last.IsNull(0))
          key = LeaderboardRanks::SortKey(v.value,
                                          last.Int(0) - LeaderboardRanks::FirstKeyOf(v.value) + 1);
      }
      // Not taken back when the transaction is rolled back. That leaves a gap in the numbers,
      // which does no harm because just their order matters.
      const int64_t seq = ++i.statisticSeq;
      if (oldKey) {
        c.statMove.Exec(playerId, v.name, static_cast<int64_t>(v.value), seq, key, nowMillis);
        // The row and the counts change together in this transaction; one without the other would
        // shift the positions of everyone between the two keys.
        c.ranks.Move(v.name, *oldKey, key);
      } else {
        c.statInsert.Exec(playerId, v.name, static_cast<int64_t>(v.value), seq, key, nowMillis);
        c.ranks.Add(v.name, key);
      }
    }
    return {};
  });
}

std::vector<StatisticValue> SqliteStorage::Statistics(const std::string& playerId) {
  return impl_->Read([&](Connection& c) {
    std::vector<StatisticValue> values;
    auto rows = c.statOfPlayer.Run(playerId);
    while (rows.Step()) values.push_back({rows.Text(0), static_cast<int32_t>(rows.Int(1))});
    return values;
  });
}

std::vector<LeaderboardEntry> SqliteStorage::Leaderboard(const std::string& name, int64_t start,
                                                         int64_t max) {
  return impl_->ReadSnapshot([&](Connection& c) -> std::vector<LeaderboardEntry> {
    // Empty when the board has no entry at start, for instance past its end. The snapshot keeps
    // the key true to that position until Board has read the page.
    const auto key = c.ranks.KeyAt(name, start);
    if (!key) return {};
    return c.Board(name, *key, start, max);
  });
}

std::vector<LeaderboardEntry> SqliteStorage::LeaderboardAround(const std::string& name,
                                                               const std::string& playerId,
                                                               int64_t max) {
  return impl_->ReadSnapshot([&](Connection& c) -> std::vector<LeaderboardEntry> {
    int64_t key = 0;
    {
      auto found = c.statOne.Run(playerId, name);
      // Without a value on this board there is no place to centre on.
      if (!found.Step()) return {};
      key = found.Int(1);
    }
    // The number of entries ahead of the player, which is also the player's 0-based position.
    const int64_t above = c.ranks.Rank(name, key);
    const int64_t total = c.ranks.Size(name);
    // Centre the player; near the end of the board show more of those above instead.
    int64_t start = std::min(above - (max - 1) / 2, total - max);
    // With max 5 on a board of 10, the player at position 8 would start at 6, but 10 - 5 gives 5,
    // so positions 5 to 9 are shown. The player at position 1 would start at -1 and gets 0.
    start = std::max<int64_t>(0, start);
    // At most max - 1 entries back from the player's own.
    const int64_t back = above - start;
    // Since offset 0 is already one entry up, going back 3 needs offset 2. Going back 0 would need
    // -1, so the player's own key is used directly.
    const int64_t first = back == 0 ? key : c.keyBefore.Integer(key, name, key, back - 1);
    return c.Board(name, first, start, max);
  });
}

}  // namespace server

}  // namespace lanehold
