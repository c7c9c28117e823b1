#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/service_storage.hpp"
#include "server/stored_rows.hpp"

namespace lanehold {

namespace server {

// The backend's storage on PostgreSQL through libpq, for several server instances over one
// database. Connections come from a pool of at most poolSize, opened when first needed; each
// serves one call at a time. Every statement is prepared on each connection and bound, never
// built from text.
//
// The conditional player-data write claims the next version in one UPDATE on the account's
// row: of two writers expecting the same version, the second waits for the first and then
// finds the version gone. Leaderboards are read through the index on (name, value DESC,
// reached_seq); positions come from counts kept beside the statistics (board_counts), so a
// player's rank costs the same on a board of any size.
//
// A lost connection, or a database that refuses
// connections, throws StorageUnavailable; the broken connection leaves the pool.
class PostgresStorage : public ServiceStorage {
 public:
  // Opens the database, creating its tables when it has none. A newer schema than this build's
  // is refused; an older one is brought up to date when olderSchema says Upgrade, else refused
  // with a message that names the migrate command.
  PostgresStorage(const std::string& connectionString, int poolSize,
                  OlderSchema olderSchema = OlderSchema::Upgrade);
  ~PostgresStorage() override;
  PostgresStorage(const PostgresStorage&) = delete;
  PostgresStorage& operator=(const PostgresStorage&) = delete;

  // The layout of the database this build writes.
  // 1: the tables; 2: the leaderboards' counts.
  static constexpr int kSchemaVersion = 2;
  // Creates the tables or brings an older schema up to date, in one transaction.
  static SchemaMigration Migrate(const std::string& connectionString);
  const SchemaMigration& SchemaOnOpen() const { return schemaOnOpen_; }

  // Stores the rows fill hands over, all in one transaction: the database must hold no game
  // unless replace is set, which empties it first. Ids, data versions, tickets and the order of
  // the leaderboards' ties are kept.
  void ImportRows(bool replace, const std::function<void(StoredRowSink&)>& fill);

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
  SchemaMigration schemaOnOpen_;
};

}  // namespace server

}  // namespace lanehold
