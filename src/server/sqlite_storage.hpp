#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "server/service_storage.hpp"
#include "server/stored_rows.hpp"

namespace lanehold {

namespace server {

// The backend's storage (server/service_storage.hpp) on SQLite. Every statement is prepared once
// and bound, never built from text.
//
// A file database runs in WAL mode with one writer connection, serialised by a mutex, and a
// small pool of read-only connections, each used by one thread at a time: reads see the last
// committed state and neither wait for a write nor hold one up. The busy timeout lets the
// command-line tools write while a server runs. The path ":memory:" opens a private in-memory
// database on one connection, which reads and writes share.
//
// Leaderboard positions are read through counts kept beside the statistics
// (server/leaderboard_ranks.hpp), never by counting or skipping rows.
class SqliteStorage : public ServiceStorage {
 public:
  // Opens the database at path, creating its tables when it has none. A database of a newer
  // schema than this build's is refused; one of an older schema is brought up to date when
  // olderSchema says Upgrade, else refused with a message that names the migrate command.
  // Refusals throw std::runtime_error and change nothing in the file.
  explicit SqliteStorage(const std::filesystem::path& path,
                         std::chrono::milliseconds busyTimeout = std::chrono::seconds(5),
                         OlderSchema olderSchema = OlderSchema::Upgrade);
  ~SqliteStorage() override;
  SqliteStorage(const SqliteStorage&) = delete;
  SqliteStorage& operator=(const SqliteStorage&) = delete;

  // The layout version this build writes (PRAGMA user_version).
  static constexpr int kSchemaVersion = 1;
  // What opening did to the schema.
  const SchemaMigration& SchemaOnOpen() const;
  // Hands every row of the store to sink, all read from one snapshot.
  void ExportRows(StoredRowSink& sink);

  std::optional<std::pair<Account, bool>> FindOrCreateAccount(const std::string& customId,
                                                              bool create,
                                                              int64_t nowMillis) override;
  std::optional<Account> FindAccount(const std::string& playerId) override;
  void SetDisplayName(const std::string& playerId, const std::string& name) override;
  void SetAvatarUrl(const std::string& playerId, const std::string& url) override;
  void StoreTicket(const std::string& ticketHash, const std::string& playerId,
                   int64_t expiresAtMillis, int64_t nowMillis, int maxLiveTickets) override;
  void RetireTicket(const std::string& ticketHash) override;
  std::optional<std::string> PlayerOfTicket(const std::string& ticketHash,
                                            int64_t nowMillis) override;
  std::map<std::string, std::string> TitleData() override;
  std::optional<std::string> TitleValue(const std::string& key) override;
  void SetTitleData(const std::string& key, const std::string& value) override;
  void SetTitleData(const std::map<std::string, std::string>& values) override;
  PlayerDataRecord ReadPlayerData(const std::string& playerId) override;
  PlayerDataWriteResult WritePlayerData(const std::string& playerId,
                                        const std::map<std::string, std::string>& changes,
                                        std::optional<int64_t> expectedVersion,
                                        std::size_t maxTotalBytes) override;
  StatisticsWriteResult SetStatistics(const std::string& playerId,
                                      const std::vector<StatisticValue>& values, int64_t nowMillis,
                                      const std::map<std::string, StatisticLimit>& limits) override;
  std::vector<StatisticValue> Statistics(const std::string& playerId) override;
  std::vector<LeaderboardEntry> Leaderboard(const std::string& name, int64_t start,
                                            int64_t max) override;
  std::vector<LeaderboardEntry> LeaderboardAround(const std::string& name,
                                                  const std::string& playerId,
                                                  int64_t max) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace server

}  // namespace lanehold
