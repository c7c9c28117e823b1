#include "server/postgres_storage.hpp"

#include <libpq-fe.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include "server/session_tickets.hpp"
#include "server/storage_fault.hpp"

namespace lanehold {

namespace server {
namespace {

constexpr const char* kSchema = R"sql(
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

// Schema creation by several instances at once takes turns on this lock.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(7364212)";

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
  kStatUpsert,
  kStatTouch,
  kBoard,
  kBoardAbove,
  kBoardSize,
  kSqlCount
};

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
    "INSERT INTO statistics (player_id, name, value, reached_seq, updated_at) "
    "VALUES ($1, $2, $3::integer, nextval('statistic_seq'), $4::bigint) "
    "ON CONFLICT (player_id, name) DO UPDATE SET value = excluded.value, "
    "reached_seq = excluded.reached_seq, updated_at = excluded.updated_at",
    "UPDATE statistics SET updated_at = $3::bigint WHERE player_id = $1 AND name = $2",
    "SELECT s.player_id, a.display_name, a.avatar_url, s.value FROM statistics s "
    "JOIN accounts a ON a.player_id = s.player_id WHERE s.name = $1 "
    "ORDER BY s.value DESC, s.reached_seq OFFSET $2::bigint LIMIT $3::bigint",
    "SELECT COUNT(*) FROM statistics WHERE name = $1 AND "
    "(value > $2::integer OR (value = $2::integer AND reached_seq < $3::bigint))",
    "SELECT COUNT(*) FROM statistics WHERE name = $1",
};

// SQLSTATE classes of a failure that may pass: the connection, resources, an operator's
// intervention, a transaction the server rolled back.
bool IsPassingFault(const char* state) {
  if (state == nullptr) return true;
  return std::strncmp(state, "08", 2) == 0 || std::strncmp(state, "53", 2) == 0 ||
         std::strncmp(state, "57", 2) == 0 || std::strncmp(state, "40", 2) == 0 ||
         std::strncmp(state, "58", 2) == 0;
}

struct ResultDeleter {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

struct ConnectionDeleter {
  void operator()(PGconn* c) const { PQfinish(c); }
};

// One connection with every statement prepared. A connection that broke says so, and the pool
// drops it.
class Connection {
 public:
  explicit Connection(const std::string& connectionString)
      : conn_(PQconnectdb(connectionString.c_str())) {
    if (!conn_) throw StorageUnavailable("PostgreSQL: out of memory");
    if (PQstatus(conn_.get()) != CONNECTION_OK) {
      throw StorageUnavailable(std::string("cannot connect to PostgreSQL: ") +
                               PQerrorMessage(conn_.get()));
    }
  }

  void PrepareAll() {
    for (std::size_t i = 0; i < kSqlCount; ++i) {
      const std::string name = "s" + std::to_string(i);
      Check(Result(PQprepare(conn_.get(), name.c_str(), kStatements.at(i), 0, nullptr)),
            "preparing a statement");
    }
  }

  bool Broken() const { return PQstatus(conn_.get()) != CONNECTION_OK; }

  // Runs a prepared statement with text parameters (an empty optional is NULL).
  Result Run(Sql sql, const std::vector<std::optional<std::string>>& params = {}) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
    const std::string name = "s" + std::to_string(static_cast<std::size_t>(sql));
    return Check(Result(PQexecPrepared(conn_.get(), name.c_str(), static_cast<int>(values.size()),
                                       values.data(), nullptr, nullptr, 0)),
                 kStatements.at(sql));
  }

  // The schema version the database records.
  int64_t Version() {
    Result r = Check(Result(PQexec(conn_.get(), "SELECT MAX(version) FROM schema_version")),
                     "reading the schema version");
    return std::stoll(PQgetvalue(r.get(), 0, 0));
  }

  // Runs fixed SQL text of this file, which may hold several statements.
  void Script(const char* sql) { Check(Result(PQexec(conn_.get(), sql)), "database setup"); }

 private:
  Result Check(Result r, const char* doing) {
    const auto status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return r;
    const char* state = r ? PQresultErrorField(r.get(), PG_DIAG_SQLSTATE) : nullptr;
    const std::string message = std::string("PostgreSQL failed (") + doing +
                                "): " + (r ? PQresultErrorMessage(r.get()) : "no result") +
                                (Broken() ? " (connection lost)" : "");
    if (Broken() || IsPassingFault(state)) throw StorageUnavailable(message);
    throw std::runtime_error(message);
  }

  std::unique_ptr<PGconn, ConnectionDeleter> conn_;
};

std::string Text(const Result& r, int row, int column) {
  return {PQgetvalue(r.get(), row, column),
          static_cast<std::size_t>(PQgetlength(r.get(), row, column))};
}

int64_t Int(const Result& r, int row, int column) {
  return std::stoll(Text(r, row, column));
}

int Rows(const Result& r) {
  return PQntuples(r.get());
}

Account ReadAccount(const Result& r) {
  return Account{Text(r, 0, 0), Text(r, 0, 1), Text(r, 0, 2), Text(r, 0, 3)};
}

std::string Str(int64_t v) {
  return std::to_string(v);
}

}  // namespace

struct PostgresStorage::Impl {
  std::string connectionString;
  int poolSize = 1;

  std::mutex mutex;
  std::condition_variable returned;
  std::vector<std::unique_ptr<Connection>> idle;
  int open = 0;

  std::unique_ptr<Connection> Open() const {
    auto c = std::make_unique<Connection>(connectionString);
    c->PrepareAll();
    return c;
  }

  // A connection for one call, back to the pool when the lease ends unless it broke.
  class Lease {
   public:
    explicit Lease(Impl& impl) : impl_(impl) {
      std::unique_lock lock(impl.mutex);
      impl.returned.wait(lock, [&] { return !impl.idle.empty() || impl.open < impl.poolSize; });
      if (!impl.idle.empty()) {
        connection_ = std::move(impl.idle.back());
        impl.idle.pop_back();
        return;
      }
      ++impl.open;
      lock.unlock();
      try {
        connection_ = impl.Open();
      } catch (...) {
        std::lock_guard relock(impl.mutex);
        --impl.open;
        impl.returned.notify_one();
        throw;
      }
    }
    ~Lease() {
      std::lock_guard lock(impl_.mutex);
      if (connection_->Broken()) {
        --impl_.open;
      } else {
        impl_.idle.push_back(std::move(connection_));
      }
      impl_.returned.notify_one();
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Connection& operator*() { return *connection_; }

   private:
    Impl& impl_;
    std::unique_ptr<Connection> connection_;
  };

  template <typename F>
  auto One(F&& body) {
    Lease lease(*this);
    return body(*lease);
  }

  // body(connection, commit) between begin and COMMIT; a body that clears commit, or throws,
  // rolls back instead.
  template <typename F>
  auto Transaction(Sql begin, F&& body) {
    Lease lease(*this);
    Connection& c = *lease;
    c.Run(begin);
    try {
      bool commit = true;
      auto result = body(c, commit);
      c.Run(commit ? kCommit : kRollback);
      return result;
    } catch (...) {
      try {
        if (!c.Broken()) c.Run(kRollback);
      } catch (...) {
      }
      throw;
    }
  }
};

PostgresStorage::PostgresStorage(const std::string& connectionString, int poolSize)
    : impl_(std::make_unique<Impl>()) {
  impl_->connectionString = connectionString;
  impl_->poolSize = std::max(1, poolSize);
  Connection c(connectionString);
  c.Script("BEGIN");
  try {
    c.Script(kSchemaLock);
    c.Script(kSchema);
    c.Script(("INSERT INTO schema_version (version) SELECT " + Str(kSchemaVersion) +
              " WHERE NOT EXISTS (SELECT 1 FROM schema_version)")
                 .c_str());
    const int64_t stored = c.Version();
    if (stored > kSchemaVersion) {
      throw std::runtime_error("the database has schema version " + Str(stored) +
                               ", newer than this build's " + Str(kSchemaVersion));
    }
    c.Script("COMMIT");
  } catch (...) {
    if (!c.Broken()) c.Script("ROLLBACK");
    throw;
  }
}

PostgresStorage::~PostgresStorage() = default;

std::optional<std::pair<Account, bool>> PostgresStorage::FindOrCreateAccount(
    const std::string& customId, bool create, int64_t nowMillis) {
  return impl_->One([&](Connection& c) -> std::optional<std::pair<Account, bool>> {
    // 64 random bits make a collision of player ids unlikely; a few tries make it harmless. An
    // insert that loses to another instance creating the same custom id finds that account.
    for (int attempt = 0; attempt < 8; ++attempt) {
      auto found = c.Run(kAccountByCustomId, {customId});
      if (Rows(found) == 1) return std::pair{ReadAccount(found), false};
      if (!create) return std::nullopt;
      const std::string playerId = session_tickets::NewPlayerId();
      auto inserted = c.Run(kInsertAccount, {playerId, customId, Str(nowMillis)});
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
  impl_->One([&](Connection& c) { c.Run(kSetName, {name, playerId}); });
}

void PostgresStorage::SetAvatarUrl(const std::string& playerId, const std::string& url) {
  impl_->One([&](Connection& c) { c.Run(kSetAvatar, {url, playerId}); });
}

void PostgresStorage::StoreTicket(const std::string& ticketHash, const std::string& playerId,
                                  int64_t expiresAtMillis, int64_t nowMillis, int maxLiveTickets) {
  impl_->Transaction(kBegin, [&](Connection& c, bool&) {
    c.Run(kDropExpiredTickets, {Str(nowMillis)});
    c.Run(kInsertTicket, {ticketHash, playerId, Str(expiresAtMillis)});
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
    if (expectedVersion) expected = Str(*expectedVersion);
    auto claimed = c.Run(kClaimVersion, {playerId, expected});
    if (Rows(claimed) == 0) {
      commit = false;
      auto current = c.Run(kDataVersion, {playerId});
      if (Rows(current) == 0) throw std::runtime_error("no such player");
      return {PlayerDataWrite::VersionConflict, Int(current, 0, 0)};
    }
    const int64_t version = Int(claimed, 0, 0);
    for (const auto& [key, value] : changes) {
      c.Run(kDataUpsert,
            {playerId, key, value, Str(static_cast<int64_t>(key.size() + value.size()))});
    }
    auto bytes = c.Run(kDataBytes, {playerId});
    if (static_cast<uint64_t>(Int(bytes, 0, 0)) > maxTotalBytes) {
      commit = false;
      return {PlayerDataWrite::TooLarge, version - 1};
    }
    return {PlayerDataWrite::Written, version};
  });
}

StatisticsWriteResult PostgresStorage::SetStatistics(
    const std::string& playerId, const std::vector<StatisticValue>& values, int64_t nowMillis,
    const std::map<std::string, StatisticLimit>& limits) {
  return impl_->Transaction(kBegin, [&](Connection& c, bool& commit) -> StatisticsWriteResult {
    for (const auto& v : values) {
      auto found = c.Run(kStatOneForUpdate, {playerId, v.name});
      std::optional<int64_t> oldValue;
      int64_t oldMillis = 0;
      if (Rows(found) == 1) {
        oldValue = Int(found, 0, 0);
        oldMillis = Int(found, 0, 1);
      }
      if (auto limit = limits.find(v.name); oldValue && limit != limits.end()) {
        const auto change =
            CheckStatisticChange(limit->second, *oldValue, oldMillis, v.value, nowMillis);
        if (change != StatisticChange::Accepted) {
          commit = false;
          return {change, v.name};
        }
      }
      if (oldValue == v.value) {
        // Sent again unchanged: the entry keeps its place.
        c.Run(kStatTouch, {playerId, v.name, Str(nowMillis)});
        continue;
      }
      c.Run(kStatUpsert, {playerId, v.name, Str(v.value), Str(nowMillis)});
    }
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

namespace {

std::vector<LeaderboardEntry> Board(Connection& c, const std::string& name, int64_t start,
                                    int64_t max) {
  std::vector<LeaderboardEntry> entries;
  if (max <= 0) return entries;
  auto rows = c.Run(kBoard, {name, Str(std::max<int64_t>(0, start)), Str(max)});
  entries.reserve(static_cast<std::size_t>(Rows(rows)));
  for (int i = 0; i < Rows(rows); ++i) {
    entries.push_back(LeaderboardEntry{std::max<int64_t>(0, start) + i, Text(rows, i, 0),
                                       Text(rows, i, 1), Text(rows, i, 2),
                                       static_cast<int32_t>(Int(rows, i, 3))});
  }
  return entries;
}

}  // namespace

std::vector<LeaderboardEntry> PostgresStorage::Leaderboard(const std::string& name, int64_t start,
                                                           int64_t max) {
  return impl_->One([&](Connection& c) { return Board(c, name, start, max); });
}

std::vector<LeaderboardEntry> PostgresStorage::LeaderboardAround(const std::string& name,
                                                                 const std::string& playerId,
                                                                 int64_t max) {
  return impl_->Transaction(
      kBeginSnapshot, [&](Connection& c, bool&) -> std::vector<LeaderboardEntry> {
        auto own = c.Run(kStatOne, {playerId, name});
        if (Rows(own) == 0) return {};
        const int64_t above =
            Int(c.Run(kBoardAbove, {name, Text(own, 0, 0), Text(own, 0, 1)}), 0, 0);
        const int64_t total = Int(c.Run(kBoardSize, {name}), 0, 0);
        // Centre the player; near the end of the board show more of those above instead.
        const int64_t start = std::max<int64_t>(0, std::min(above - (max - 1) / 2, total - max));
        return Board(c, name, start, max);
      });
}

}  // namespace server

}  // namespace lanehold
