/*
 * Stores accounts, tickets, title data, player data and statistics through one SQLite connection.
 * The constructor opens it, creates the tables and prepares the statements, which later calls
 * reuse while holding Impl's mutex. A call binds its arguments with Run and reads rows through the
 * returned cursor, or uses Exec when it expects none. Work that needs several statements to agree
 * runs in a transaction, which is undone when something throws. Statements have to be destroyed
 * before the connection closes.
 */
#include "server/service_database.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>

#include "server/session_tickets.hpp"

namespace lanehold {

namespace server {
namespace {

// Runs on each open, so every statement has IF NOT EXISTS. That also means editing a column here
// does not alter a table that already exists. In player_data, bytes holds the combined size of key
// and value, and statistics_by_rank has the same order as the leaderboard queries.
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
  PRIMARY KEY (player_id, name)
);
CREATE INDEX IF NOT EXISTS statistics_by_rank ON statistics(name, value DESC, reached_seq);
)sql";

// A prepared statement that is reset and unbound after each use.
class Statement {
 public:
  // The persistent flag tells SQLite that the statement will be kept and reused for a long time.
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK) {
      throw std::runtime_error(std::string("cannot prepare a statement: ") + sqlite3_errmsg(db));
    }
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Binds the parameters in order and returns a cursor that resets the statement when it dies.
  class Cursor {
   public:
    explicit Cursor(Statement& s) : s_(s) {}
    // A statement that has been stepped must be reset before it can be bound again, and an unreset
    // query keeps its read open. A statement therefore serves one live cursor at a time, which is
    // why callers put cursors in small scopes.
    ~Cursor() {
      sqlite3_reset(s_.stmt_);
      sqlite3_clear_bindings(s_.stmt_);
    }
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // True while there is a row.
    bool Step() {
      const int rc = sqlite3_step(s_.stmt_);
      if (rc == SQLITE_ROW) return true;
      if (rc == SQLITE_DONE) return false;
      // Any result other than a row or the end arrives here, including a lock that outlasted the
      // busy timeout, so a failure is not mistaken for an empty result.
      throw std::runtime_error(std::string("database error: ") + sqlite3_errmsg(s_.db_));
    }
    std::string Text(int column) {
      // The text is fetched before its size, because fetching may convert the value and the size
      // must describe the converted form. Using the size keeps embedded zero bytes, and SQL NULL
      // becomes an empty string.
      const auto* text = sqlite3_column_text(s_.stmt_, column);
      const int size = sqlite3_column_bytes(s_.stmt_, column);
      return text ? std::string(reinterpret_cast<const char*>(text), size) : std::string();
    }
    int64_t Int(int column) { return sqlite3_column_int64(s_.stmt_, column); }

   private:
    // The cursor refers to the statement without owning it, so it must die first.
    Statement& s_;
  };

  template <typename... Args>
  Cursor Run(const Args&... args) {
    // SQLite numbers parameters from 1, hence the increment before use. The fold runs left to
    // right, so arguments must follow the order of the placeholders; for numbered ones, the first
    // argument is ?1, the second ?2.
    int index = 0;
    (Bind(++index, args), ...);
    return Cursor(*this);
  }

  // Runs a statement without result rows.
  template <typename... Args>
  void Exec(const Args&... args) {
    // The cursor stays alive for the whole loop and resets the statement on leaving, also when
    // Step throws.
    auto cursor = Run(args...);
    while (cursor.Step()) {
    }
  }

 private:
  void Check(int rc) {
    if (rc != SQLITE_OK) {
      throw std::runtime_error(std::string("cannot bind a value: ") + sqlite3_errmsg(db_));
    }
  }
  void Bind(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the text, since the statement is stepped after this call
    // and the caller's string might be gone by then.
    Check(sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
  }
  void Bind(int i, int64_t v) { Check(sqlite3_bind_int64(stmt_, i, v)); }
  void Bind(int i, int v) { Check(sqlite3_bind_int64(stmt_, i, v)); }

  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

// Holds the connection and everything prepared on it. It does not close db itself: the owner
// copies the pointer, destroys Impl so that the statements are finalised, then closes. The helpers
// below take no lock and expect the caller to hold mutex.
struct ServiceDatabase::Impl {
  sqlite3* db = nullptr;
  std::mutex mutex;
  // The last number given to a statistic write. Only the order of the numbers matters, so gaps
  // left by a rolled back write do no harm.
  int64_t statisticSeq = 0;

  std::unique_ptr<Statement> begin, commit, rollback;
  std::unique_ptr<Statement> accountByCustomId, accountById, insertAccount, setName, setAvatar;
  std::unique_ptr<Statement> insertTicket, dropExpiredTickets, ticketPlayer;
  std::unique_ptr<Statement> titleAll, titleOne, titleSet;
  std::unique_ptr<Statement> dataAll, dataVersion, dataUpsert, dataBytes, dataSetVersion;
  std::unique_ptr<Statement> statUpsert, statOfPlayer, statOne, board, boardCount, boardAbove;

  void ExecScript(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      // The message is copied before the buffer, which SQLite allocated, is freed.
      std::string message = error ? error : sqlite3_errmsg(db);
      sqlite3_free(error);
      throw std::runtime_error("database setup failed: " + message);
    }
  }

  std::unique_ptr<Statement> Prepare(const char* sql) {
    return std::make_unique<Statement>(db, sql);
  }

  // Runs body inside BEGIN IMMEDIATE ... COMMIT, rolling back when it throws.
  template <typename F>
  auto InTransaction(F&& body) {
    // BEGIN stands outside the try: if it fails, no transaction was opened and there is nothing to
    // roll back.
    begin->Exec();
    try {
      // A void result cannot be held in a variable, so that case needs its own branch.
      if constexpr (std::is_void_v<decltype(body())>) {
        body();
        commit->Exec();
      } else {
        // Cursors local to the body are gone once it returns, so their statements are reset before
        // COMMIT. The result reaches the caller only if the commit succeeds.
        auto result = body();
        commit->Exec();
        return result;
      }
    } catch (...) {
      // SQLite may already have rolled back by itself after some errors, which makes ROLLBACK
      // fail. That second error is dropped so that the first one reaches the caller.
      try {
        rollback->Exec();
      } catch (...) {
      }
      throw;
    }
  }

  // Relies on both account queries selecting player_id, custom_id, display_name and avatar_url in
  // this order.
  Account ReadAccount(Statement::Cursor& c) {
    return Account{c.Text(0), c.Text(1), c.Text(2), c.Text(3)};
  }

  // Positions are counted from the offset rather than read from the table: with start 10 the first
  // row gets position 10 and the next 11. The limit is bound before the offset, as the query
  // numbers them.
  std::vector<LeaderboardEntry> Board(const std::string& name, int64_t start, int64_t max) {
    std::vector<LeaderboardEntry> entries;
    auto c = board->Run(name, max, start);
    for (int64_t position = start; c.Step(); ++position) {
      entries.push_back(LeaderboardEntry{position, c.Text(0), c.Text(1), c.Text(2),
                                         static_cast<int32_t>(c.Int(3))});
    }
    return entries;
  }
};

ServiceDatabase::ServiceDatabase(const std::filesystem::path& path) : impl_(new Impl) {
  const std::string name = path.string();
  // NOMUTEX turns off SQLite's own locking of the connection, so each use of it after construction
  // has to hold Impl's mutex.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(name.c_str(), &impl_->db, flags, nullptr) != SQLITE_OK) {
    std::string message = impl_->db ? sqlite3_errmsg(impl_->db) : "out of memory";
    // A failed open can still leave a handle that must be closed; closing a null handle does
    // nothing.
    sqlite3_close(impl_->db);
    throw std::runtime_error("cannot open the database " + name + ": " + message);
  }
  try {
    // Waits up to 5 seconds for a lock held by another connection. It is set first so that the
    // setup statements below wait too.
    sqlite3_busy_timeout(impl_->db, 5000);
    // An in-memory database cannot use WAL, so the switch is skipped there.
    if (name != ":memory:") impl_->ExecScript("PRAGMA journal_mode=WAL;");
    // SQLite applies foreign_keys per connection, so it is set on every open; without it the
    // REFERENCES clauses may go unchecked. In WAL mode, NORMAL can lose the latest commits in a
    // power cut but does not corrupt the file.
    impl_->ExecScript("PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
    // The tables must exist before the statements are prepared, because preparing against a
    // missing table fails.
    impl_->ExecScript(kSchema);
    auto& i = *impl_;
    // IMMEDIATE takes the write lock at the start, so a transaction that reads and then writes
    // cannot be beaten to the lock in between.
    i.begin = i.Prepare("BEGIN IMMEDIATE");
    i.commit = i.Prepare("COMMIT");
    i.rollback = i.Prepare("ROLLBACK");
    i.accountByCustomId = i.Prepare(
        "SELECT player_id, custom_id, display_name, avatar_url FROM accounts WHERE custom_id = ?");
    i.accountById = i.Prepare(
        "SELECT player_id, custom_id, display_name, avatar_url FROM accounts WHERE player_id = ?");
    // A clash on either player_id or custom_id inserts nothing and raises no error;
    // FindOrCreateAccount tells by the change count.
    i.insertAccount = i.Prepare(
        "INSERT OR IGNORE INTO accounts (player_id, custom_id, created_at) VALUES (?, ?, ?)");
    i.setName = i.Prepare("UPDATE accounts SET display_name = ? WHERE player_id = ?");
    i.setAvatar = i.Prepare("UPDATE accounts SET avatar_url = ? WHERE player_id = ?");
    i.insertTicket =
        i.Prepare("INSERT INTO tickets (ticket_hash, player_id, expires_at) VALUES (?, ?, ?)");
    // The boundary matches the lookup below: a ticket expiring at 1000 is dropped at 1000 and no
    // longer found at 1000.
    i.dropExpiredTickets = i.Prepare("DELETE FROM tickets WHERE expires_at <= ?");
    i.ticketPlayer =
        i.Prepare("SELECT player_id FROM tickets WHERE ticket_hash = ? AND expires_at > ?");
    i.titleAll = i.Prepare("SELECT key, value FROM title_data ORDER BY key");
    i.titleOne = i.Prepare("SELECT value FROM title_data WHERE key = ?");
    i.titleSet = i.Prepare(
        "INSERT INTO title_data (key, value) VALUES (?, ?) "
        "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    i.dataAll = i.Prepare("SELECT key, value FROM player_data WHERE player_id = ? ORDER BY key");
    i.dataVersion = i.Prepare("SELECT data_version FROM accounts WHERE player_id = ?");
    // The size is replaced together with the value, which keeps the sum used for the size limit
    // correct.
    i.dataUpsert = i.Prepare(
        "INSERT INTO player_data (player_id, key, value, bytes) VALUES (?, ?, ?, ?) "
        "ON CONFLICT(player_id, key) DO UPDATE SET value = excluded.value, bytes = excluded.bytes");
    // SUM over no rows is NULL, which COALESCE turns into 0.
    i.dataBytes = i.Prepare("SELECT COALESCE(SUM(bytes), 0) FROM player_data WHERE player_id = ?");
    i.dataSetVersion = i.Prepare("UPDATE accounts SET data_version = ? WHERE player_id = ?");
    // In the CASE, statistics.value is the stored value and excluded.value the new one. With 50
    // stored at sequence 3, sending 50 at sequence 9 keeps 3, while sending 60 or 40 stores 9.
    i.statUpsert = i.Prepare(
        "INSERT INTO statistics (player_id, name, value, reached_seq) VALUES (?, ?, ?, ?) "
        "ON CONFLICT(player_id, name) DO UPDATE SET value = excluded.value, reached_seq = "
        "CASE WHEN statistics.value = excluded.value THEN statistics.reached_seq "
        "ELSE excluded.reached_seq END");
    i.statOfPlayer =
        i.Prepare("SELECT name, value FROM statistics WHERE player_id = ? ORDER BY name");
    i.statOne =
        i.Prepare("SELECT value, reached_seq FROM statistics WHERE player_id = ? AND name = ?");
    i.board = i.Prepare(
        "SELECT s.player_id, a.display_name, a.avatar_url, s.value FROM statistics s "
        "JOIN accounts a ON a.player_id = s.player_id WHERE s.name = ?1 "
        "ORDER BY s.value DESC, s.reached_seq ASC LIMIT ?2 OFFSET ?3");
    i.boardCount = i.Prepare("SELECT COUNT(*) FROM statistics WHERE name = ?");
    // Must use the same order as the board query, as its count serves as a position. For value 50
    // at sequence 7 it counts a 60 and a 50 at sequence 3, but neither a 50 at sequence 9 nor the
    // row itself.
    i.boardAbove = i.Prepare(
        "SELECT COUNT(*) FROM statistics WHERE name = ?1 AND "
        "(value > ?2 OR (value = ?2 AND reached_seq < ?3))");
    // Continues numbering after the highest stored sequence, so values reached after a restart
    // rank behind equal older ones.
    auto seq = i.Prepare("SELECT COALESCE(MAX(reached_seq), 0) FROM statistics");
    auto c = seq->Run();
    if (c.Step()) i.statisticSeq = c.Int(0);
  } catch (...) {
    // The statements must be finalised before the connection closes.
    auto* db = impl_->db;
    impl_.reset();
    sqlite3_close(db);
    throw;
  }
}

ServiceDatabase::~ServiceDatabase() {
  if (!impl_) return;
  sqlite3* db = impl_->db;
  impl_.reset();
  sqlite3_close(db);
}

std::optional<std::pair<Account, bool>> ServiceDatabase::FindOrCreateAccount(
    const std::string& customId, bool create, int64_t nowMillis) {
  std::lock_guard lock(impl_->mutex);
  auto& i = *impl_;
  return i.InTransaction([&]() -> std::optional<std::pair<Account, bool>> {
    {
      // The inner scope resets the lookup before the insert runs.
      auto c = i.accountByCustomId->Run(customId);
      if (c.Step()) return std::pair{i.ReadAccount(c), false};
    }
    if (!create) return std::nullopt;
    // 64 random bits make a collision unlikely; a few tries make it harmless.
    for (int attempt = 0; attempt < 8; ++attempt) {
      const std::string playerId = session_tickets::NewPlayerId();
      i.insertAccount->Exec(playerId, customId, nowMillis);
      // The custom id was found missing inside this same write transaction, so an insert that
      // changes nothing means the player id is taken, and the loop tries another. The empty
      // strings returned match the column defaults.
      if (sqlite3_changes(i.db) == 1) return std::pair{Account{playerId, customId, "", ""}, true};
    }
    throw std::runtime_error("cannot allocate a player id");
  });
}

std::optional<Account> ServiceDatabase::FindAccount(const std::string& playerId) {
  // The lock is declared before the cursor, so the cursor is destroyed first and resets the shared
  // statement while the mutex is still held. The other reading methods depend on the same order.
  std::lock_guard lock(impl_->mutex);
  auto c = impl_->accountById->Run(playerId);
  if (!c.Step()) return std::nullopt;
  return impl_->ReadAccount(c);
}

void ServiceDatabase::SetDisplayName(const std::string& playerId, const std::string& name) {
  std::lock_guard lock(impl_->mutex);
  // The name is bound first because the SET clause comes before WHERE. An unknown player id
  // matches no row and raises no error.
  impl_->setName->Exec(name, playerId);
}

void ServiceDatabase::SetAvatarUrl(const std::string& playerId, const std::string& url) {
  std::lock_guard lock(impl_->mutex);
  impl_->setAvatar->Exec(url, playerId);
}

void ServiceDatabase::StoreTicket(const std::string& ticketHash, const std::string& playerId,
                                  int64_t expiresAtMillis, int64_t nowMillis) {
  std::lock_guard lock(impl_->mutex);
  auto& i = *impl_;
  // An unknown player or a digest already stored makes the insert throw, which also undoes the
  // deletion of expired tickets.
  i.InTransaction([&] {
    i.dropExpiredTickets->Exec(nowMillis);
    i.insertTicket->Exec(ticketHash, playerId, expiresAtMillis);
  });
}

std::optional<std::string> ServiceDatabase::PlayerOfTicket(const std::string& ticketHash,
                                                           int64_t nowMillis) {
  std::lock_guard lock(impl_->mutex);
  auto c = impl_->ticketPlayer->Run(ticketHash, nowMillis);
  if (!c.Step()) return std::nullopt;
  return c.Text(0);
}

std::map<std::string, std::string> ServiceDatabase::TitleData() {
  std::lock_guard lock(impl_->mutex);
  std::map<std::string, std::string> data;
  auto c = impl_->titleAll->Run();
  while (c.Step()) data.emplace(c.Text(0), c.Text(1));
  return data;
}

std::optional<std::string> ServiceDatabase::TitleValue(const std::string& key) {
  std::lock_guard lock(impl_->mutex);
  auto c = impl_->titleOne->Run(key);
  if (!c.Step()) return std::nullopt;
  return c.Text(0);
}

void ServiceDatabase::SetTitleData(const std::string& key, const std::string& value) {
  std::lock_guard lock(impl_->mutex);
  impl_->titleSet->Exec(key, value);
}

void ServiceDatabase::SetTitleData(const std::map<std::string, std::string>& values) {
  std::lock_guard lock(impl_->mutex);
  auto& i = *impl_;
  // A failure on one key undoes the keys set before it.
  i.InTransaction([&] {
    for (const auto& [key, value] : values) i.titleSet->Exec(key, value);
  });
}

PlayerDataRecord ServiceDatabase::ReadPlayerData(const std::string& playerId) {
  std::lock_guard lock(impl_->mutex);
  auto& i = *impl_;
  // One read transaction, so the version always matches the data returned with it.
  return i.InTransaction([&] {
    PlayerDataRecord record;
    {
      // An unknown player gives version 0 and no data, the same as a player who has never written.
      auto c = i.dataVersion->Run(playerId);
      if (c.Step()) record.version = c.Int(0);
    }
    auto c = i.dataAll->Run(playerId);
    while (c.Step()) record.data.emplace(c.Text(0), c.Text(1));
    return record;
  });
}

PlayerDataWriteResult ServiceDatabase::WritePlayerData(
    const std::string& playerId, const std::map<std::string, std::string>& changes,
    std::optional<int64_t> expectedVersion, std::size_t maxTotalBytes) {
  std::lock_guard lock(impl_->mutex);
  auto& i = *impl_;
  // Handles its transaction by hand because a refusal must roll back and still return a value,
  // whereas InTransaction commits whenever its body returns.
  i.begin->Exec();
  try {
    int64_t version = 0;
    {
      auto c = i.dataVersion->Run(playerId);
      if (!c.Step()) throw std::runtime_error("no such player");
      version = c.Int(0);
    }
    // Without an expected version the write goes ahead whatever is stored. With version 4 stored
    // and 3 expected, nothing changes and the caller gets 4 back.
    if (expectedVersion && *expectedVersion != version) {
      i.rollback->Exec();
      return {PlayerDataWrite::VersionConflict, version};
    }
    // Keys missing from changes keep their values, and an empty value is stored as a row, not
    // treated as a deletion.
    for (const auto& [key, value] : changes) {
      i.dataUpsert->Exec(playerId, key, value, static_cast<int64_t>(key.size() + value.size()));
    }
    // The total is taken after the upserts so that a replaced value counts once. With 90 bytes
    // stored and a limit of 100, growing one value from 30 to 35 bytes gives 95 and passes;
    // growing it to 45 gives 105 and is rolled back. Exactly 100 is accepted.
    int64_t total = 0;
    {
      auto c = i.dataBytes->Run(playerId);
      if (c.Step()) total = c.Int(0);
    }
    if (static_cast<uint64_t>(total) > maxTotalBytes) {
      i.rollback->Exec();
      return {PlayerDataWrite::TooLarge, version};
    }
    // The version rises by one per accepted call, however many keys it has, even with none.
    i.dataSetVersion->Exec(version + 1, playerId);
    i.commit->Exec();
    return {PlayerDataWrite::Written, version + 1};
  } catch (...) {
    try {
      i.rollback->Exec();
    } catch (...) {
    }
    throw;
  }
}

void ServiceDatabase::SetStatistics(const std::string& playerId,
                                    const std::vector<StatisticValue>& values) {
  std::lock_guard lock(impl_->mutex);
  auto& i = *impl_;
  i.InTransaction([&] {
    for (const auto& v : values) {
      // Each value takes a new sequence number, and the upsert decides whether to keep the old
      // one. If a name occurs twice, the later value stays. An unknown player fails the foreign
      // key and undoes the whole call.
      i.statUpsert->Exec(playerId, v.name, static_cast<int64_t>(v.value), ++i.statisticSeq);
    }
  });
}

std::vector<StatisticValue> ServiceDatabase::Statistics(const std::string& playerId) {
  std::lock_guard lock(impl_->mutex);
  std::vector<StatisticValue> values;
  auto c = impl_->statOfPlayer->Run(playerId);
  while (c.Step()) values.push_back({c.Text(0), static_cast<int32_t>(c.Int(1))});
  return values;
}

std::vector<LeaderboardEntry> ServiceDatabase::Leaderboard(const std::string& name, int64_t start,
                                                           int64_t max) {
  std::lock_guard lock(impl_->mutex);
  return impl_->Board(name, start, max);
}

std::vector<LeaderboardEntry> ServiceDatabase::LeaderboardAround(const std::string& name,
                                                                 const std::string& playerId,
                                                                 int64_t max) {
  std::lock_guard lock(impl_->mutex);
  auto& i = *impl_;
  // The transaction keeps other connections from writing between these queries, so the player's
  // place, the total and the page describe the same board.
  return i.InTransaction([&]() -> std::vector<LeaderboardEntry> {
    int64_t value = 0, seq = 0;
    {
      auto c = i.statOne->Run(playerId, name);
      if (!c.Step()) return {};
      value = c.Int(0);
      seq = c.Int(1);
    }
    // The number of rows above the player is also the player's 0-based position.
    int64_t above = 0, total = 0;
    {
      auto c = i.boardAbove->Run(name, value, seq);
      if (c.Step()) above = c.Int(0);
    }
    {
      auto c = i.boardCount->Run(name);
      if (c.Step()) total = c.Int(0);
    }
    // Centre the player; near the end of the board show more of those above instead.
    int64_t start = std::min(above - (max - 1) / 2, total - max);
    // With max 5 and 100 entries, a player at 10 gets min(8, 95) = 8, so positions 8 to 12. At 98
    // it is min(96, 95) = 95, which fills the page with 95 to 99. At 1 the result is -1 and is
    // raised to 0, as it is when the board has fewer than max entries.
    start = std::max<int64_t>(0, start);
    return i.Board(name, start, max);
  });
}

}  // namespace server

}  // namespace lanehold
