#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/statistic_limit.hpp"

namespace lanehold {

namespace server {

struct Account {
  std::string playerId;
  std::string customId;
  std::string displayName;
  std::string avatarUrl;
};

struct StatisticValue {
  std::string name;
  int32_t value = 0;
};

struct LeaderboardEntry {
  // 0-based rank on the board.
  int64_t position = 0;
  std::string playerId;
  std::string displayName;
  std::string avatarUrl;
  int32_t value = 0;
};

struct PlayerDataRecord {
  std::map<std::string, std::string> data;
  // 0 until the first write; each accepted write adds 1.
  int64_t version = 0;
};

enum class PlayerDataWrite { Written, VersionConflict, TooLarge };

struct StatisticsWriteResult {
  StatisticChange outcome = StatisticChange::Accepted;
  // The statistic that was refused.
  std::string name;
};

struct PlayerDataWriteResult {
  PlayerDataWrite outcome = PlayerDataWrite::Written;
  // The version after the write, or the current one when the write was refused.
  int64_t version = 0;
};

// What opening a store does with a schema older than the build's: bring it up to date (the
// game's own embedded database, which has no operator), or refuse it until `lanehold-server
// migrate` has run (a served database, which several instances may share).
enum class OlderSchema { Upgrade, Refuse };

// What opening a store, or migrating it, did to its schema.
struct SchemaMigration {
  // The version found; 0 when the store had none recorded.
  int fromVersion = 0;
  int toVersion = 0;
  // The store had no tables: they were created at toVersion.
  bool created = false;
};

// What the backend keeps, whatever database keeps it: accounts, hashed session tickets, title
// data, player data with versions, and statistics with their leaderboards. Every operation is
// safe to call from several threads at once, and every write is one atomic change: a reader
// sees all of it or none of it.
//
// Errors throw StorageUnavailable when the storage itself fails for now (full disk, refused
// writes, I/O error, a lost connection, a lock held too long; server/storage_fault.hpp):
// nothing of the failed call is stored. Other errors throw std::runtime_error.
//
// Leaderboards order by value, highest first; equal values are ordered by who reached that
// value first (a statistic keeps its place when it is sent again unchanged).
class ServiceStorage {
 public:
  virtual ~ServiceStorage() = default;

  // The account of the custom id; when there is none and create is set, a new one with a
  // fresh player id (second: true when it was created now). Empty when missing and not created.
  virtual std::optional<std::pair<Account, bool>> FindOrCreateAccount(const std::string& customId,
                                                                      bool create,
                                                                      int64_t nowMillis) = 0;
  virtual std::optional<Account> FindAccount(const std::string& playerId) = 0;
  virtual void SetDisplayName(const std::string& playerId, const std::string& name) = 0;
  virtual void SetAvatarUrl(const std::string& playerId, const std::string& url) = 0;

  // Stores a ticket digest and retires the player's oldest tickets beyond maxLiveTickets; also
  // drops the tickets that have expired.
  virtual void StoreTicket(const std::string& ticketHash, const std::string& playerId,
                           int64_t expiresAtMillis, int64_t nowMillis, int maxLiveTickets) = 0;
  // Retires one ticket (nothing when there is none with this digest).
  virtual void RetireTicket(const std::string& ticketHash) = 0;
  // The player of a ticket digest that has not expired at nowMillis.
  virtual std::optional<std::string> PlayerOfTicket(const std::string& ticketHash,
                                                    int64_t nowMillis) = 0;

  virtual std::map<std::string, std::string> TitleData() = 0;
  virtual std::optional<std::string> TitleValue(const std::string& key) = 0;
  virtual void SetTitleData(const std::string& key, const std::string& value) = 0;
  // Sets all the given keys in one transaction: readers see all of them or none.
  virtual void SetTitleData(const std::map<std::string, std::string>& values) = 0;

  virtual PlayerDataRecord ReadPlayerData(const std::string& playerId) = 0;
  // Merges the given keys into the player's data in one transaction, refused when
  // expectedVersion is given and differs from the stored version, or when the stored keys and
  // values would then exceed maxTotalBytes. Of two writers expecting the same version, exactly
  // one wins.
  virtual PlayerDataWriteResult WritePlayerData(const std::string& playerId,
                                                const std::map<std::string, std::string>& changes,
                                                std::optional<int64_t> expectedVersion,
                                                std::size_t maxTotalBytes) = 0;

  // Sets the given statistics in one transaction, or none of them when one breaks its limit
  // (limits by statistic name; the others take any value).
  virtual StatisticsWriteResult SetStatistics(
      const std::string& playerId, const std::vector<StatisticValue>& values, int64_t nowMillis,
      const std::map<std::string, StatisticLimit>& limits) = 0;
  virtual std::vector<StatisticValue> Statistics(const std::string& playerId) = 0;
  virtual std::vector<LeaderboardEntry> Leaderboard(const std::string& name, int64_t start,
                                                    int64_t max) = 0;
  // Up to max entries around the player's own, the player's entry in the middle where the
  // board allows; empty when the player has no value on the board.
  virtual std::vector<LeaderboardEntry> LeaderboardAround(const std::string& name,
                                                          const std::string& playerId,
                                                          int64_t max) = 0;
};

}  // namespace server

}  // namespace lanehold
