/*
 * Stores accounts, tickets, title data, player data and statistics in PostgreSQL and serves
 * leaderboards from them. The data methods lease a pooled Connection through One, where each
 * statement commits by itself, or through Transaction, which commits or rolls back as a whole.
 * Statistic writes collect bucket changes in CountChanges and apply them before the commit; reads
 * deep in a board combine those counts with the statistics rows in one snapshot, so both tables
 * must change together. BringUpToDate creates or upgrades the schema on a connection of its own.
 * Database failures surface as StorageUnavailable if they may pass, otherwise as runtime_error.
 */
#include "server/postgres_storage.hpp"

#include <libpq-fe.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <tuple>

#include "server/connection_pool.hpp"
#include "server/session_tickets.hpp"
#include "server/storage_fault.hpp"

namespace lanehold {

namespace server {
namespace {

// The layout of version 1.
constexpr const char* kSchemaV1 = R"sql(
CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS accounts (
  player_id TEXT PRIMARY KEY,
  custom_id TEXT NOT NULL UNIQUE,
  display_name TEXT NOT NULL DEFAULT '',
  avatar_url TEXT NOT NULL DEFAULT '',
  data_version BIGINT NOT NULL DEFAULT 0,
  created_at BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS tickets (
  ticket_hash TEXT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES accounts(player_id),
  expires_at BIGINT NOT NULL,
  issued BIGSERIAL NOT NULL
);
CREATE INDEX IF NOT EXISTS tickets_by_expiry ON tickets(expires_at);
CREATE INDEX IF NOT EXISTS tickets_by_player ON tickets(player_id, issued);
CREATE TABLE IF NOT EXISTS title_data (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS player_data (
  player_id TEXT NOT NULL REFERENCES accounts(player_id),
  key TEXT NOT NULL,
  value TEXT NOT NULL,
  bytes BIGINT NOT NULL,
  PRIMARY KEY (player_id, key)
);
CREATE SEQUENCE IF NOT EXISTS statistic_seq;
CREATE TABLE IF NOT EXISTS statistics (
  player_id TEXT NOT NULL REFERENCES accounts(player_id),
  name TEXT NOT NULL,
  value INTEGER NOT NULL,
  reached_seq BIGINT NOT NULL,
  updated_at BIGINT NOT NULL,
  PRIMARY KEY (player_id, name)
);
CREATE INDEX IF NOT EXISTS statistics_by_rank ON statistics(name, value DESC, reached_seq);
)sql";

// Version 1 to 2: the counts of the leaderboards (see kLevels below), built from the statistics.
constexpr const char* kMigrateTo2 = R"sql(
CREATE TABLE IF NOT EXISTS board_counts (
  name TEXT NOT NULL,
  level INTEGER NOT NULL,
  bucket BIGINT NOT NULL,
  count BIGINT NOT NULL,
  PRIMARY KEY (name, level, bucket)
);
DELETE FROM board_counts;
INSERT INTO board_counts (name, level, bucket, count)
SELECT s.name, l.level, (s.value::bigint + 2147483648) >> (8 * l.level), COUNT(*)
FROM statistics s CROSS JOIN (VALUES (0), (1), (2), (3)) AS l(level)
GROUP BY 1, 2, 3;
)sql";

// Schema creation by several instances at once takes turns on this lock.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(7364212)";

// Each value is both an index into kStatements and the number in the prepared statement's name, so
// the order here must match the array exactly. A new statement goes in at the same place in both,
// before kSqlCount, which sizes the array and ends the loop in PrepareAll.
enum Sql : std::size_t {
  kBegin,
  kBeginSnapshot,
  kCommit,
  kRollback,
  kAccountByCustomId,
  kAccountById,
  kInsertAccount,
  kSetName,
  kSetAvatar,
  kDropExpiredTickets,
  kInsertTicket,
  kTrimTickets,
  kRetireTicket,
  kTicketPlayer,
  kTitleAll,
  kTitleOne,
  kTitleSet,
  kDataAll,
  kDataVersion,
  kClaimVersion,
  kDataUpsert,
  kDataBytes,
  kStatOfPlayer,
  kStatOneForUpdate,
  kStatOne,
  kStatInsert,
  kStatMove,
  kStatTouch,
  kCountAdd,
  kBoard,
  kBoardBefore,
  kBoardFrom,
  kCountsAbove,
  kTiesAbove,
  kBoardSize,
  kBuckets,
  kTieAt,
  kImportAccount,
  kStoreRows,
  kSqlCount
};

// The array does not check its own order: a swapped pair would run the wrong SQL under a valid
// name, and a forgotten entry would leave a null pointer at the end. Parameters arrive as text
// without declared types, and the casts such as $3::bigint tell the server how to read them.
constexpr std::array<const char*, kSqlCount> kStatements = {
    "BEGIN",
    "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY",
    "COMMIT",
    "ROLLBACK",
    "SELECT player_id, custom_id, display_name, avatar_url FROM accounts WHERE custom_id = $1",
    "SELECT player_id, custom_id, display_name, avatar_url FROM accounts WHERE player_id = $1",
    "INSERT INTO accounts (player_id, custom_id, created_at) VALUES ($1, $2, $3::bigint) "
    "ON CONFLICT DO NOTHING",
    "UPDATE accounts SET display_name = $1 WHERE player_id = $2",
    "UPDATE accounts SET avatar_url = $1 WHERE player_id = $2",
    "DELETE FROM tickets WHERE expires_at <= $1::bigint",
    "INSERT INTO tickets (ticket_hash, player_id, expires_at) VALUES ($1, $2, $3::bigint)",
    "DELETE FROM tickets WHERE player_id = $1 AND issued NOT IN "
    "(SELECT issued FROM tickets WHERE player_id = $1 ORDER BY issued DESC LIMIT $2::bigint)",
    "DELETE FROM tickets WHERE ticket_hash = $1",
    "SELECT player_id FROM tickets WHERE ticket_hash = $1 AND expires_at > $2::bigint",
    "SELECT key, value FROM title_data ORDER BY key",
    "SELECT value FROM title_data WHERE key = $1",
    "INSERT INTO title_data (key, value) VALUES ($1, $2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
    "SELECT key, value FROM player_data WHERE player_id = $1 ORDER BY key",
    "SELECT data_version FROM accounts WHERE player_id = $1",
    // The conditional write: one statement that takes the row and checks the version under its
    // lock, so a second writer of the same version re-reads it after the first commits.
    "UPDATE accounts SET data_version = data_version + 1 "
    "WHERE player_id = $1 AND ($2::bigint IS NULL OR data_version = $2::bigint) "
    "RETURNING data_version",
    "INSERT INTO player_data (player_id, key, value, bytes) VALUES ($1, $2, $3, $4::bigint) "
    "ON CONFLICT (player_id, key) DO UPDATE SET value = excluded.value, bytes = excluded.bytes",
    "SELECT COALESCE(SUM(bytes), 0) FROM player_data WHERE player_id = $1",
    "SELECT name, value FROM statistics WHERE player_id = $1 ORDER BY name",
    "SELECT value, updated_at FROM statistics WHERE player_id = $1 AND name = $2 FOR UPDATE",
    "SELECT value, reached_seq FROM statistics WHERE player_id = $1 AND name = $2",
    // Another writer that created the same statistic first wins; the caller reads it again.
    "INSERT INTO statistics (player_id, name, value, reached_seq, updated_at) "
    "VALUES ($1, $2, $3::integer, nextval('statistic_seq'), $4::bigint) "
    "ON CONFLICT (player_id, name) DO NOTHING",
    "UPDATE statistics SET value = $3::integer, reached_seq = nextval('statistic_seq'), "
    "updated_at = $4::bigint WHERE player_id = $1 AND name = $2",
    "UPDATE statistics SET updated_at = $3::bigint WHERE player_id = $1 AND name = $2",
    "INSERT INTO board_counts (name, level, bucket, count) "
    "VALUES ($1, $2::integer, $3::bigint, $4::bigint) "
    "ON CONFLICT (name, level, bucket) DO UPDATE SET count = board_counts.count + excluded.count",
    "SELECT s.player_id, a.display_name, a.avatar_url, s.value FROM statistics s "
    "JOIN accounts a ON a.player_id = s.player_id WHERE s.name = $1 "
    "ORDER BY s.value DESC, s.reached_seq LIMIT $2::bigint",
    // Up to $4 entries just before the entry ($2 value, $3 reached), nearest first: each half
    // is one range of the index.
    "SELECT b.player_id, a.display_name, a.avatar_url, b.value FROM ("
    "(SELECT player_id, value, reached_seq FROM statistics WHERE name = $1 AND "
    "value = $2::integer AND reached_seq < $3::bigint ORDER BY reached_seq DESC LIMIT $4::bigint) "
    "UNION ALL (SELECT player_id, value, reached_seq FROM statistics WHERE name = $1 AND "
    "value > $2::integer ORDER BY value, reached_seq DESC LIMIT $4::bigint)) b "
    "JOIN accounts a ON a.player_id = b.player_id "
    "ORDER BY b.value, b.reached_seq DESC LIMIT $4::bigint",
    // Up to $4 entries from the entry ($2 value, $3 reached) on, in board order.
    "SELECT b.player_id, a.display_name, a.avatar_url, b.value FROM ("
    "(SELECT player_id, value, reached_seq FROM statistics WHERE name = $1 AND "
    "value = $2::integer AND reached_seq >= $3::bigint ORDER BY reached_seq LIMIT $4::bigint) "
    "UNION ALL (SELECT player_id, value, reached_seq FROM statistics WHERE name = $1 AND "
    "value < $2::integer ORDER BY value DESC, reached_seq LIMIT $4::bigint)) b "
    "JOIN accounts a ON a.player_id = b.player_id "
    "ORDER BY b.value DESC, b.reached_seq LIMIT $4::bigint",
    // The entries of a higher value than the bucket key $2: on each level, the buckets after
    // the key's own under the same parent.
    "SELECT COALESCE(SUM(count), 0) FROM board_counts WHERE name = $1 AND ("
    "(level = 0 AND bucket > $2::bigint AND bucket <= ($2::bigint | 255)) OR "
    "(level = 1 AND bucket > ($2::bigint >> 8) AND bucket <= (($2::bigint >> 8) | 255)) OR "
    "(level = 2 AND bucket > ($2::bigint >> 16) AND bucket <= (($2::bigint >> 16) | 255)) OR "
    "(level = 3 AND bucket > ($2::bigint >> 24)))",
    "SELECT COUNT(*) FROM statistics WHERE name = $1 AND value = $2::integer AND "
    "reached_seq < $3::bigint",
    "SELECT COALESCE(SUM(count), 0) FROM board_counts WHERE name = $1 AND level = 3",
    "SELECT bucket, count FROM board_counts WHERE name = $1 AND level = $2::integer AND "
    "bucket >= $3::bigint AND bucket <= $4::bigint AND count > 0 ORDER BY bucket DESC",
    "SELECT reached_seq FROM statistics WHERE name = $1 AND value = $2::integer "
    "ORDER BY reached_seq OFFSET $3::bigint LIMIT 1",
    "INSERT INTO accounts (player_id, custom_id, display_name, avatar_url, data_version, "
    "created_at) VALUES ($1, $2, $3, $4, $5::bigint, $6::bigint)",
    "SELECT (SELECT COUNT(*) FROM (SELECT 1 FROM accounts LIMIT 1) a) + "
    "(SELECT COUNT(*) FROM (SELECT 1 FROM title_data LIMIT 1) t)",
};

// SQLSTATE classes of a failure that may pass: the connection, resources, an operator's
// intervention, a transaction the server rolled back.
bool IsPassingFault(const char* state) {
  // Errors that libpq raises itself, such as a dropped connection, carry no SQLSTATE, so a missing
  // one counts as passing.
  if (state == nullptr) return true;
  // The first two characters of a SQLSTATE are its class. A deadlock, 40P01, matches "40" and may
  // be tried again; a unique violation, 23505, matches none of these and is reported as a lasting
  // error.
  return std::strncmp(state, "08", 2) == 0 || std::strncmp(state, "53", 2) == 0 ||
         std::strncmp(state, "57", 2) == 0 || std::strncmp(state, "40", 2) == 0 ||
         std::strncmp(state, "58", 2) == 0;
}

// libpq allocates results itself, so they must go back through PQclear and not through delete.
struct ResultDeleter {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// PQfinish is due even for a connection that failed to open, since libpq still returns an object
// for it.
struct ConnectionDeleter {
  void operator()(PGconn* c) const { PQfinish(c); }
};

// One connection with every statement prepared. A connection that broke says so, and the pool
// drops it.
class Connection {
 public:
  // PQconnectdb returns null only when it cannot allocate the object; other failures show in the
  // status. Throwing from this body still frees the connection, because conn_ is already
  // constructed.
  explicit Connection(const std::string& connectionString)
      : conn_(PQconnectdb(connectionString.c_str())) {
    if (!conn_) throw StorageUnavailable("PostgreSQL: out of memory");
    if (PQstatus(conn_.get()) != CONNECTION_OK) {
      throw StorageUnavailable(std::string("cannot connect to PostgreSQL: ") +
                               PQerrorMessage(conn_.get()));
    }
  }

  // Separate from the constructor because the server resolves table names while preparing: on an
  // empty database this would fail, so BringUpToDate uses a connection without calling it.
  void PrepareAll() {
    for (std::size_t i = 0; i < kSqlCount; ++i) {
      // Prepared names are local to one server session, so each pooled connection prepares its own
      // set under the same names, s0, s1 and so on. Run builds the name in the same way.
      const std::string name = "s" + std::to_string(i);
      Check(Result(PQprepare(conn_.get(), name.c_str(), kStatements.at(i), 0, nullptr)),
            "preparing a statement");
    }
  }

  // Reads the state libpq last recorded and sends nothing, so a connection that died while idle
  // looks intact until the next statement fails on it.
  bool Broken() const { return PQstatus(conn_.get()) != CONNECTION_OK; }

  // Runs a prepared statement with text parameters (an empty optional is NULL).
  Result Run(Sql sql, const std::vector<std::optional<std::string>>& params = {}) {
    // These pointers refer into params, which outlives the synchronous call below. A null pointer
    // is how libpq takes SQL NULL, which differs from an empty string.
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
    const std::string name = "s" + std::to_string(static_cast<std::size_t>(sql));
    return Check(Result(PQexecPrepared(conn_.get(), name.c_str(), static_cast<int>(values.size()),
                                       values.data(), nullptr, nullptr, 0)),
                 kStatements.at(sql));
  }

  // The schema version the database records; 0 when it has no schema_version table.
  int64_t Version() {
    // to_regclass yields NULL for a missing table instead of an error. An error here would abort
    // the transaction that BringUpToDate has open, and its later statements would be refused.
    Result exists =
        Check(Result(PQexec(conn_.get(), "SELECT to_regclass('schema_version') IS NULL")),
              "reading the schema version");
    if (std::strcmp(PQgetvalue(exists.get(), 0, 0), "t") == 0) return 0;
    // A schema_version table without rows also gives 0, so it is treated like a database that has
    // not been set up.
    Result r =
        Check(Result(PQexec(conn_.get(), "SELECT COALESCE(MAX(version), 0) FROM schema_version")),
              "reading the schema version");
    return std::stoll(PQgetvalue(r.get(), 0, 0));
  }

  // Runs fixed SQL text of this file, which may hold several statements.
  void Script(const char* sql) { Check(Result(PQexec(conn_.get(), sql)), "database setup"); }

 private:
  // Takes ownership of the result and hands it back on success, so callers can wrap a libpq call
  // directly. On failure the result is freed as the exception leaves, after its message has been
  // copied.
  Result Check(Result r, const char* doing) {
    // A null result means libpq could not even build one; it is handled as a fatal error.
    const auto status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return r;
    const char* state = r ? PQresultErrorField(r.get(), PG_DIAG_SQLSTATE) : nullptr;
    const std::string message = std::string("PostgreSQL failed (") + doing +
                                "): " + (r ? PQresultErrorMessage(r.get()) : "no result") +
                                (Broken() ? " (connection lost)" : "");
    // The connection state is tested as well as the SQLSTATE, so a loss in the middle of a
    // statement counts as passing whatever code came with it.
    if (Broken() || IsPassingFault(state)) throw StorageUnavailable(message);
    throw std::runtime_error(message);
  }

  std::unique_ptr<PGconn, ConnectionDeleter> conn_;
};

// Copies the field, so the string outlives the result. The explicit length avoids a scan for the
// terminator, and SQL NULL comes out as an empty string.
std::string Text(const Result& r, int row, int column) {
  return {PQgetvalue(r.get(), row, column),
          static_cast<std::size_t>(PQgetlength(r.get(), row, column))};
}

// Throws on an empty field, hence on SQL NULL; the sums read through it use COALESCE so that an
// empty set gives 0.
int64_t Int(const Result& r, int row, int column) {
  return std::stoll(Text(r, row, column));
}

int Rows(const Result& r) {
  return PQntuples(r.get());
}

// Needs at least one row, and the column order shared by kAccountByCustomId and kAccountById.
Account ReadAccount(const Result& r) {
  return Account{Text(r, 0, 0), Text(r, 0, 1), Text(r, 0, 2), Text(r, 0, 3)};
}

std::string Str(int64_t v) {
  return std::to_string(v);
}

// The leaderboards' counts: every entry of a board counts in one bucket on each of four
// levels. With u the value plus 2^31 (so 0 to 2^32 - 1, higher values higher), level L holds
// the count of the entries whose u >> (8 * L) is the bucket. The entries of a higher value than
// u are the buckets after u's own under the same parent on each level: at most 4 ranges of 255
// counts, whatever the size of the board. Equal values are ordered through the index.
constexpr int kLevels = 4;

// Shifts the signed range to start at zero, so that right shifts give non-negative buckets:
// -2147483648 becomes 0, 0 becomes 2147483648 and 100 becomes 2147483748. kMigrateTo2 computes the
// same sum in SQL, and the two must stay equal or rebuilt counts would not match later updates.
int64_t BucketKey(int64_t value) {
  return value + (int64_t{1} << 31);
}

// The changes one transaction makes to the counts, applied in key order so that two writers
// take the rows' locks in the same order.
class CountChanges {
 public:
  void Add(const std::string& board, int64_t value) { Change(board, BucketKey(value), 1); }
  // Takes the entry out of its old buckets and puts it into the new ones, only on the levels where
  // they differ.
  void Move(const std::string& board, int64_t from, int64_t to) {
    const int64_t a = BucketKey(from), b = BucketKey(to);
    for (int level = 0; level < kLevels; ++level) {
      const int shift = 8 * level;
      // Once the buckets agree on one level they agree on the wider ones, so the loop can stop.
      // Moving from 5 to 7 changes level 0 from bucket 2147483653 to 2147483655; on level 1 both
      // are 8388608 and nothing more is recorded.
      if (a >> shift == b >> shift) break;
      deltas_[{board, level, a >> shift}] -= 1;
      deltas_[{board, level, b >> shift}] += 1;
    }
  }
  void Apply(Connection& c) {
    for (const auto& [where, delta] : deltas_) {
      // Changes can cancel out: a batch that moves an entry from 5 to 7 and then to 9 leaves 0 for
      // the level 0 bucket of 7. Skipping it avoids locking a row for nothing.
      if (delta == 0) continue;
      const auto& [board, level, bucket] = where;
      c.Run(kCountAdd, {board, Str(level), Str(bucket), Str(delta)});
    }
  }

 private:
  // Used for new entries, which count on all four levels, unlike a move.
  void Change(const std::string& board, int64_t key, int delta) {
    for (int level = 0; level < kLevels; ++level)
      deltas_[{board, level, key >> (8 * level)}] += delta;
  }

  // The net change for each board, level and bucket. The tuple's ordering is the order in which
  // Apply locks rows, so an unordered container would bring back the risk of deadlock.
  std::map<std::tuple<std::string, int, int64_t>, int64_t> deltas_;
};

// The number of entries before (value, reached) on the board.
int64_t Rank(Connection& c, const std::string& board, const std::string& value,
             const std::string& reached) {
  // Entries with a higher value come from the counts, and those with the same value that got there
  // earlier from the statistics rows. With 3 higher and 1 earlier tie the result is 4, a position
  // counted from 0. Both queries need the same snapshot, or a write between them could be counted
  // twice or missed.
  const int64_t higher = Int(c.Run(kCountsAbove, {board, Str(BucketKey(std::stoll(value)))}), 0, 0);
  return higher + Int(c.Run(kTiesAbove, {board, value, reached}), 0, 0);
}

// The value and reached sequence of the entry at position (0-based), found by descending the
// counts; empty past the end.
std::optional<std::pair<std::string, std::string>> EntryAt(Connection& c, const std::string& board,
                                                           int64_t position) {
  // The shifted value has 32 bits, so the top level, shifted by 24, has buckets 0 to 255 only.
  int64_t low = 0, high = 255;
  int64_t key = 0;
  for (int level = kLevels - 1; level >= 0; --level) {
    auto buckets = c.Run(kBuckets, {board, Str(level), Str(low), Str(high)});
    bool found = false;
    for (int i = 0; i < Rows(buckets); ++i) {
      const int64_t count = Int(buckets, i, 1);
      // Buckets arrive highest first, which is board order. With position 6 and counts of 5 in
      // bucket 200 and 3 in bucket 199, the first is skipped, leaving 1, and bucket 199 is taken.
      if (position < count) {
        key = Int(buckets, i, 0);
        found = true;
        break;
      }
      position -= count;
    }
    // On the top level this means the position is past the end of the board.
    if (!found) return std::nullopt;
    // The children of a bucket are the 256 keys that share its upper bits: bucket 199 leads to
    // 50944 through 51199 on the next level.
    low = key << 8;
    high = low | 255;
  }
  // After level 0 the key is a full bucket key, so taking 2^31 off again gives the value. What is
  // left of position is the offset among the entries with that value, in the order they reached
  // it.
  const std::string value = Str(key - (int64_t{1} << 31));
  auto tie = c.Run(kTieAt, {board, value, Str(position)});
  if (Rows(tie) == 0) return std::nullopt;
  return std::pair{value, Text(tie, 0, 0)};
}

// Turns rows into entries numbered upwards from firstPosition. The rows must have the columns
// player id, display name, avatar URL and value, as the three board queries return them.
std::vector<LeaderboardEntry> Entries(const Result& rows, int64_t firstPosition, bool reversed) {
  std::vector<LeaderboardEntry> entries;
  const int n = Rows(rows);
  entries.reserve(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    // kBoardBefore returns the nearest entry first, the opposite of board order. With
    // firstPosition 4 and three rows, k = 0 reads row 2, the farthest one, and gives it position
    // 4.
    const int i = reversed ? n - 1 - k : k;
    entries.push_back(LeaderboardEntry{firstPosition + k, Text(rows, i, 0), Text(rows, i, 1),
                                       Text(rows, i, 2), static_cast<int32_t>(Int(rows, i, 3))});
  }
  return entries;
}

}  // namespace

// Holds the pool and the two ways of borrowing from it. The leases end with the call, also when
// the body throws.
struct PostgresStorage::Impl {
  explicit Impl(const std::string& connectionString, int poolSize)
      : pool(poolSize, [connectionString] {
          // Runs when the pool needs a connection. Preparing here means a body can use any Sql
          // value at once, but it also requires that the tables exist by then.
          auto c = std::make_unique<Connection>(connectionString);
          c->PrepareAll();
          return c;
        }) {}

  ConnectionPool<Connection> pool;

  // For work that needs no atomicity: without BEGIN, each statement is its own transaction, and a
  // body with several statements may see other writers' commits between them.
  template <typename F>
  auto One(F&& body) {
    ConnectionPool<Connection>::Lease lease(pool);
    return body(*lease);
  }

  // body(connection, commit) between begin and COMMIT; a body that clears commit, or throws,
  // rolls back instead.
  template <typename F>
  auto Transaction(Sql begin, F&& body) {
    // The lease covers the whole transaction, since its state belongs to one session. A body must
    // therefore use the connection it is given; a call to One inside it would work outside this
    // transaction.
    ConnectionPool<Connection>::Lease lease(pool);
    Connection& c = *lease;
    // Outside the try block, because there is nothing to roll back if BEGIN itself fails.
    c.Run(begin);
    try {
      bool commit = true;
      // The result is held until COMMIT has succeeded, so a caller does not get a success that was
      // not stored. It needs a type other than void, which is why bodies with nothing to report
      // return 0.
      auto result = body(c, commit);
      c.Run(commit ? kCommit : kRollback);
      return result;
    } catch (...) {
      // The connection goes back to the pool, and an open transaction would carry over to its next
      // user. A failure of the rollback is swallowed so that the caller gets the original
      // exception.
      try {
        if (!c.Broken()) c.Run(kRollback);
      } catch (...) {
      }
      throw;
    }
  }
};

namespace {

// Creates the tables of an empty database, or brings an older one up to this build's version
// when older says Upgrade, in one transaction under the schema lock; a newer one is refused.
SchemaMigration BringUpToDate(const std::string& connectionString, OlderSchema older) {
  // A plain connection without prepared statements, because the tables they name may not exist
  // yet.
  Connection c(connectionString);
  c.Script("BEGIN");
  try {
    // Taken before the version is read: an instance that had to wait then sees the version the
    // first one committed and does not repeat its work. The lock belongs to the transaction and
    // ends with it.
    c.Script(kSchemaLock);
    const int64_t stored = c.Version();
    const int64_t current = PostgresStorage::kSchemaVersion;
    if (stored > current) {
      throw std::runtime_error("the database has schema version " + Str(stored) +
                               ", newer than this build knows (" + Str(current) +
                               "): run a newer lanehold-server");
    }
    // Filled in before any change is made; the last field is true when the database had no
    // recorded version.
    const SchemaMigration done{static_cast<int>(stored), static_cast<int>(current), stored == 0};
    // Version 0 passes even under Refuse, since setting up an empty database is not an upgrade of
    // existing data.
    if (stored != 0 && stored < current && older == OlderSchema::Refuse) {
      throw std::runtime_error("the database has schema version " + Str(stored) +
                               ", older than this build's (" + Str(current) +
                               "): run `lanehold-server migrate --db ...` first");
    }
    // The steps build on one another and run in order: version 0 takes both, version 1 only the
    // second. Further steps belong after these, each guarded by the version it leads to.
    if (stored < 1) c.Script(kSchemaV1);
    if (stored < 2) c.Script(kMigrateTo2);
    if (stored < current) {
      // Deleting first leaves a single row, so the version is not a matter of which row is read.
      c.Script("DELETE FROM schema_version");
      c.Script(("INSERT INTO schema_version (version) VALUES (" + Str(current) + ")").c_str());
    }
    // PostgreSQL runs table creation inside transactions, so a failure before this point leaves
    // neither half the tables nor a wrong version.
    c.Script("COMMIT");
    return done;
  } catch (...) {
    if (!c.Broken()) c.Script("ROLLBACK");
    throw;
  }
}

}  // namespace

PostgresStorage::PostgresStorage(const std::string& connectionString, int poolSize,
                                 OlderSchema olderSchema)
    : impl_(std::make_unique<Impl>(connectionString, poolSize)) {
  // An exception from here, such as a refused schema version, leaves the constructor, and impl_ is
  // released with it.
  schemaOnOpen_ = BringUpToDate(connectionString, olderSchema);
}

// Defined here because destroying impl_ needs the complete type Impl, which exists only in this
// file.
PostgresStorage::~PostgresStorage() = default;

SchemaMigration PostgresStorage::Migrate(const std::string& connectionString) {
  // Works without a pool or an instance's prepared statements, so it can upgrade a database that
  // the constructor would refuse.
  return BringUpToDate(connectionString, OlderSchema::Upgrade);
}

std::optional<std::pair<Account, bool>> PostgresStorage::FindOrCreateAccount(
    const std::string& customId, bool create, int64_t nowMillis) {
  return impl_->One([&](Connection& c) -> std::optional<std::pair<Account, bool>> {
    // 64 random bits make a collision of player ids unlikely; a few tries make it harmless. An
    // insert that loses to another instance creating the same custom id finds that account.
    for (int attempt = 0; attempt < 8; ++attempt) {
      // Looking again on each pass tells the two causes of a refused insert apart: if the custom
      // id was taken meanwhile, its account is found here; if only the player id collided, nothing
      // is found and a new one is drawn. The flag in the pair is true only for an account created
      // by this call.
      auto found = c.Run(kAccountByCustomId, {customId});
      if (Rows(found) == 1) return std::pair{ReadAccount(found), false};
      if (!create) return std::nullopt;
      const std::string playerId = session_tickets::NewPlayerId();
      auto inserted = c.Run(kInsertAccount, {playerId, customId, Str(nowMillis)});
      // ON CONFLICT DO NOTHING reports a refused insert as "0" rows and not as an error.
      if (std::strcmp(PQcmdTuples(inserted.get()), "1") == 0)
        return std::pair{Account{playerId, customId, "", ""}, true};
    }
    throw std::runtime_error("cannot allocate a player id");
  });
}

std::optional<Account> PostgresStorage::FindAccount(const std::string& playerId) {
  return impl_->One([&](Connection& c) -> std::optional<Account> {
    auto found = c.Run(kAccountById, {playerId});
    if (Rows(found) == 0) return std::nullopt;
    return ReadAccount(found);
  });
}

void PostgresStorage::SetDisplayName(const std::string& playerId, const std::string& name) {
  // An unknown player id matches no row and passes without an error.
  impl_->One([&](Connection& c) { c.Run(kSetName, {name, playerId}); });
}

void PostgresStorage::SetAvatarUrl(const std::string& playerId, const std::string& url) {
  impl_->One([&](Connection& c) { c.Run(kSetAvatar, {url, playerId}); });
}

void PostgresStorage::StoreTicket(const std::string& ticketHash, const std::string& playerId,
                                  int64_t expiresAtMillis, int64_t nowMillis, int maxLiveTickets) {
  impl_->Transaction(kBegin, [&](Connection& c, bool&) {
    // Clears expired tickets of all players, not just this one, so the table does not keep growing
    // with players who never return.
    c.Run(kDropExpiredTickets, {Str(nowMillis)});
    c.Run(kInsertTicket, {ticketHash, playerId, Str(expiresAtMillis)});
    // Runs after the insert so that the new ticket counts among those kept. With a limit of 3 and
    // three live tickets, the insert makes four and the one issued first goes. The lower bound of
    // 1 keeps a limit of 0 from deleting the ticket just stored.
    c.Run(kTrimTickets, {playerId, Str(std::max(1, maxLiveTickets))});
    return 0;
  });
}

void PostgresStorage::RetireTicket(const std::string& ticketHash) {
  impl_->One([&](Connection& c) { c.Run(kRetireTicket, {ticketHash}); });
}

std::optional<std::string> PostgresStorage::PlayerOfTicket(const std::string& ticketHash,
                                                           int64_t nowMillis) {
  return impl_->One([&](Connection& c) -> std::optional<std::string> {
    // A ticket that expires exactly at nowMillis is already refused, in line with
    // kDropExpiredTickets, which deletes it at that same moment.
    auto found = c.Run(kTicketPlayer, {ticketHash, Str(nowMillis)});
    if (Rows(found) == 0) return std::nullopt;
    return Text(found, 0, 0);
  });
}

std::map<std::string, std::string> PostgresStorage::TitleData() {
  return impl_->One([&](Connection& c) {
    std::map<std::string, std::string> data;
    auto rows = c.Run(kTitleAll);
    for (int i = 0; i < Rows(rows); ++i) data.emplace(Text(rows, i, 0), Text(rows, i, 1));
    return data;
  });
}

std::optional<std::string> PostgresStorage::TitleValue(const std::string& key) {
  return impl_->One([&](Connection& c) -> std::optional<std::string> {
    auto found = c.Run(kTitleOne, {key});
    if (Rows(found) == 0) return std::nullopt;
    return Text(found, 0, 0);
  });
}

void PostgresStorage::SetTitleData(const std::string& key, const std::string& value) {
  impl_->One([&](Connection& c) { c.Run(kTitleSet, {key, value}); });
}

void PostgresStorage::SetTitleData(const std::map<std::string, std::string>& values) {
  // Either all values are stored or none. The map yields its keys sorted, so two concurrent calls
  // lock shared rows in the same order. Keys that are not in values keep what they had.
  impl_->Transaction(kBegin, [&](Connection& c, bool&) {
    for (const auto& [key, value] : values) c.Run(kTitleSet, {key, value});
    return 0;
  });
}

PlayerDataRecord PostgresStorage::ReadPlayerData(const std::string& playerId) {
  // One snapshot, so the version always matches the data returned with it.
  return impl_->Transaction(kBeginSnapshot, [&](Connection& c, bool&) {
    PlayerDataRecord record;
    auto version = c.Run(kDataVersion, {playerId});
    // An unknown player is not an error here: the record keeps its default version and stays
    // without data.
    if (Rows(version) == 1) record.version = Int(version, 0, 0);
    auto rows = c.Run(kDataAll, {playerId});
    for (int i = 0; i < Rows(rows); ++i) record.data.emplace(Text(rows, i, 0), Text(rows, i, 1));
    return record;
  });
}

PlayerDataWriteResult PostgresStorage::WritePlayerData(
    const std::string& playerId, const std::map<std::string, std::string>& changes,
    std::optional<int64_t> expectedVersion, std::size_t maxTotalBytes) {
  return impl_->Transaction(kBegin, [&](Connection& c, bool& commit) -> PlayerDataWriteResult {
    std::optional<std::string> expected;
    // Without an expected version the parameter stays NULL, and the statement then accepts
    // whatever version is stored.
    if (expectedVersion) expected = Str(*expectedVersion);
    // Also locks the account row until the transaction ends, so writers of the same player take
    // turns and the byte total below cannot miss a concurrent write.
    auto claimed = c.Run(kClaimVersion, {playerId, expected});
    // No row means either a different version or no such player; the second query tells which and
    // supplies the version to report.
    if (Rows(claimed) == 0) {
      commit = false;
      auto current = c.Run(kDataVersion, {playerId});
      if (Rows(current) == 0) throw std::runtime_error("no such player");
      return {PlayerDataWrite::VersionConflict, Int(current, 0, 0)};
    }
    const int64_t version = Int(claimed, 0, 0);
    // Only adds or replaces: keys missing from changes stay. The size stored with a row is key
    // plus value, so "ab" with "xyz" counts as 5 bytes.
    for (const auto& [key, value] : changes) {
      c.Run(kDataUpsert,
            {playerId, key, value, Str(static_cast<int64_t>(key.size() + value.size()))});
    }
    auto bytes = c.Run(kDataBytes, {playerId});
    // The sum includes the rows just written, so the limit applies to the total after the write; a
    // total equal to the limit is still accepted.
    if (static_cast<uint64_t>(Int(bytes, 0, 0)) > maxTotalBytes) {
      commit = false;
      // The rollback undoes the increment, so the version that remains is the one before the
      // claim: if 7 became 8 here, 7 is reported.
      return {PlayerDataWrite::TooLarge, version - 1};
    }
    return {PlayerDataWrite::Written, version};
  });
}

StatisticsWriteResult PostgresStorage::SetStatistics(
    const std::string& playerId, const std::vector<StatisticValue>& values, int64_t nowMillis,
    const std::map<std::string, StatisticLimit>& limits) {
  return impl_->Transaction(kBegin, [&](Connection& c, bool& commit) -> StatisticsWriteResult {
    // Collected over the whole batch and applied at the end, which puts the bucket rows of several
    // boards into one lock order and holds those busy rows only briefly.
    CountChanges counts;
    for (const auto& v : values) {
      // Locks the row, so the old value stays valid until the commit and the later move leaves the
      // right bucket.
      auto found = c.Run(kStatOneForUpdate, {playerId, v.name});
      if (Rows(found) == 0) {
        auto inserted = c.Run(kStatInsert, {playerId, v.name, Str(v.value), Str(nowMillis)});
        if (std::strcmp(PQcmdTuples(inserted.get()), "1") == 0) {
          // Limits compare a new value with an old one, so they do not apply to a first value.
          counts.Add(v.name, v.value);
          continue;
        }
        // Created by another writer meanwhile: a change of that value.
        found = c.Run(kStatOneForUpdate, {playerId, v.name});
      }
      // If a name occurs twice in values, the second pass reads what the first one wrote, so the
      // collected changes still add up.
      const int64_t oldValue = Int(found, 0, 0);
      const int64_t oldMillis = Int(found, 0, 1);
      if (auto limit = limits.find(v.name); limit != limits.end()) {
        const auto change =
            CheckStatisticChange(limit->second, oldValue, oldMillis, v.value, nowMillis);
        if (change != StatisticChange::Accepted) {
          // One refused change undoes the whole batch, including the values before it; the result
          // names the statistic that was refused.
          commit = false;
          return {change, v.name};
        }
      }
      if (oldValue == v.value) {
        // Sent again unchanged: the entry keeps its place.
        c.Run(kStatTouch, {playerId, v.name, Str(nowMillis)});
        continue;
      }
      // Takes a fresh reached_seq, which places the entry behind those that already hold the new
      // value.
      c.Run(kStatMove, {playerId, v.name, Str(v.value), Str(nowMillis)});
      counts.Move(v.name, oldValue, v.value);
    }
    // Must run in the same transaction as the row changes, or ranks would be computed from counts
    // that do not match the statistics.
    counts.Apply(c);
    return StatisticsWriteResult{};
  });
}

std::vector<StatisticValue> PostgresStorage::Statistics(const std::string& playerId) {
  return impl_->One([&](Connection& c) {
    auto rows = c.Run(kStatOfPlayer, {playerId});
    std::vector<StatisticValue> values;
    values.reserve(static_cast<std::size_t>(Rows(rows)));
    for (int i = 0; i < Rows(rows); ++i)
      values.push_back({Text(rows, i, 0), static_cast<int32_t>(Int(rows, i, 1))});
    return values;
  });
}

std::vector<LeaderboardEntry> PostgresStorage::Leaderboard(const std::string& name, int64_t start,
                                                           int64_t max) {
  // Returns before leasing a connection; a negative LIMIT would be an error in PostgreSQL.
  if (max <= 0) return {};
  // The top of the board needs neither the counts nor a snapshot, as a single statement is
  // consistent in itself. A negative start is treated as 0.
  if (start <= 0) {
    return impl_->One([&](Connection& c) {
      return Entries(c.Run(kBoard, {name, Str(max)}), 0, false);
    });
  }
  return impl_->Transaction(
      kBeginSnapshot, [&](Connection& c, bool&) -> std::vector<LeaderboardEntry> {
        // Finds the entry at start through the counts, so the cost does not grow with the rows
        // skipped, as it would with OFFSET. The snapshot keeps that entry in place for the next
        // query.
        const auto first = EntryAt(c, name, start);
        if (!first) return {};
        // kBoardFrom includes the entry it starts from, so the first row belongs at position
        // start.
        return Entries(c.Run(kBoardFrom, {name, first->first, first->second, Str(max)}), start,
                       false);
      });
}

std::vector<LeaderboardEntry> PostgresStorage::LeaderboardAround(const std::string& name,
                                                                 const std::string& playerId,
                                                                 int64_t max) {
  if (max <= 0) return {};
  return impl_->Transaction(
      kBeginSnapshot, [&](Connection& c, bool&) -> std::vector<LeaderboardEntry> {
        auto own = c.Run(kStatOne, {playerId, name});
        // A player without this statistic has no place on the board, so there is nothing to centre
        // on.
        if (Rows(own) == 0) return {};
        const std::string value = Text(own, 0, 0), reached = Text(own, 0, 1);
        const int64_t above = Rank(c, name, value, reached);
        const int64_t total = Int(c.Run(kBoardSize, {name}), 0, 0);
        // Centre the player; near the end of the board show more of those above instead.
        const int64_t start = std::max<int64_t>(0, std::min(above - (max - 1) / 2, total - max));
        // With max 5, above 10 and total 100, start is 8, giving 2 entries before the player and 3
        // from the player on. With total 12, start is 7, giving 3 and 2. As above is less than
        // total, back stays below max, and the player is always included.
        const int64_t back = above - start;
        std::vector<LeaderboardEntry> entries;
        if (back > 0)
          entries = Entries(c.Run(kBoardBefore, {name, value, reached, Str(back)}), start, true);
        auto rest =
            Entries(c.Run(kBoardFrom, {name, value, reached, Str(max - back)}), above, false);
        // The two parts meet without a gap or overlap: the first ends at position above - 1, and
        // the second begins with the player's own entry.
        entries.insert(entries.end(), rest.begin(), rest.end());
        return entries;
      });
}

void PostgresStorage::ImportRows(bool replace, const std::function<void(StoredRowSink&)>& fill) {
  // Writes each row as it arrives, within the import's transaction. Accounts have to come before
  // the tickets, player data and statistics that refer to them, because the foreign keys are
  // checked on each insert.
  class Inserts : public StoredRowSink {
   public:
    explicit Inserts(Connection& c) : c_(c) {}
    void Add(const StoredAccount& r) override {
      // Has no ON CONFLICT clause, so a repeated player id or custom id fails the import instead
      // of dropping an account silently.
      c_.Run(kImportAccount, {r.playerId, r.customId, r.displayName, r.avatarUrl,
                              Str(r.dataVersion), Str(r.createdAtMillis)});
    }
    void Add(const StoredTicket& r) override {
      // The issued number is assigned on insert, so the order of the calls becomes the order by
      // which StoreTicket later decides which tickets to trim.
      c_.Run(kInsertTicket, {r.ticketHash, r.playerId, Str(r.expiresAtMillis)});
    }
    void Add(const StoredTitleValue& r) override { c_.Run(kTitleSet, {r.key, r.value}); }
    void Add(const StoredPlayerValue& r) override {
      // The size is computed again by the same rule as in WritePlayerData, so the total limit
      // keeps working on copied data.
      c_.Run(kDataUpsert, {r.playerId, r.key, r.value,
                           Str(static_cast<int64_t>(r.key.size() + r.value.size()))});
    }
    void Add(const StoredStatistic& r) override {
      // Draws a new reached_seq, so among equal values the order of the calls decides the order on
      // the board. The counts are not touched here.
      c_.Run(kStatInsert, {r.playerId, r.name, Str(r.value), Str(r.updatedAtMillis)});
    }

   private:
    Connection& c_;
  };
  // The deletion and the new rows commit together; if fill throws, the previous contents are back,
  // since TRUNCATE can be rolled back in PostgreSQL.
  impl_->Transaction(kBegin, [&](Connection& c, bool&) {
    if (replace) {
      // All the tables are named in one statement because PostgreSQL refuses to truncate accounts
      // while a table left out refers to it. The schema version stays.
      c.Script("TRUNCATE statistics, player_data, tickets, title_data, board_counts, accounts");
    } else if (Int(c.Run(kStoreRows), 0, 0) != 0) {
      // Checking accounts and title_data is enough: tickets, player data and statistics cannot
      // exist without an account.
      throw std::runtime_error(
          "the target database already holds a game: copy only into an empty one, or give "
          "--replace to drop what it holds");
    }
    Inserts inserts(c);
    fill(inserts);
    // Rebuilds the counts from the imported statistics, so it has to follow fill. The table
    // already exists, which leaves the script's DELETE and INSERT to do the work.
    c.Script(kMigrateTo2);
    return 0;
  });
}

}  // namespace server

}  // namespace lanehold
