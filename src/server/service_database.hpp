#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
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

// The backend's storage on SQLite: accounts, hashed session tickets, title data, player data
// with versions, and statistics. Every statement is prepared once and bound, never built from
// text.
//
// A file database runs in WAL mode with one writer connection, serialised by a mutex, and a
// small pool of read-only connections, each used by one thread at a time: reads see the last
// committed state and neither wait for a write nor hold one up. The busy timeout lets the
// command-line tools write while a server runs. The path ":memory:" opens a private in-memory
// database on one connection, which reads and writes share.
//
// Errors throw StorageUnavailable when the storage itself fails for now (full disk, refused
// writes, I/O error, a lock held too long; server/storage_fault.hpp): nothing of the failed
// call is stored. Other errors throw std::runtime_error.
//
// Leaderboards order by value, highest first; equal values are ordered by who reached that
// value first (a statistic keeps its place when it is sent again unchanged). Positions are
// read through counts kept beside the statistics (server/leaderboard_ranks.hpp), never by
// counting or skipping rows.
class ServiceDatabase {
 public:
  explicit ServiceDatabase(const std::filesystem::path& path,
                           std::chrono::milliseconds busyTimeout = std::chrono::seconds(5));
  ~ServiceDatabase();
  ServiceDatabase(const ServiceDatabase&) = delete;
  ServiceDatabase& operator=(const ServiceDatabase&) = delete;

  // The account of the custom id; when there is none and create is set, a new one with a
  // fresh player id (second: true when it was created now). Empty when missing and not created.
  std::optional<std::pair<Account, bool>> FindOrCreateAccount(const std::string& customId,
                                                              bool create, int64_t nowMillis);
  std::optional<Account> FindAccount(const std::string& playerId);
  void SetDisplayName(const std::string& playerId, const std::string& name);
  void SetAvatarUrl(const std::string& playerId, const std::string& url);

  // Stores a ticket digest and retires the player's oldest tickets beyond maxLiveTickets; also
  // drops the tickets that have expired.
  void StoreTicket(const std::string& ticketHash, const std::string& playerId,
                   int64_t expiresAtMillis, int64_t nowMillis, int maxLiveTickets);
  // Retires one ticket (nothing when there is none with this digest).
  void RetireTicket(const std::string& ticketHash);
  // The player of a ticket digest that has not expired at nowMillis.
  std::optional<std::string> PlayerOfTicket(const std::string& ticketHash, int64_t nowMillis);

  std::map<std::string, std::string> TitleData();
  std::optional<std::string> TitleValue(const std::string& key);
  void SetTitleData(const std::string& key, const std::string& value);
  // Sets all the given keys in one transaction: readers see all of them or none.
  void SetTitleData(const std::map<std::string, std::string>& values);

  PlayerDataRecord ReadPlayerData(const std::string& playerId);
  // Merges the given keys into the player's data in one transaction, refused when
  // expectedVersion is given and differs from the stored version, or when the stored keys and
  // values would then exceed maxTotalBytes.
  PlayerDataWriteResult WritePlayerData(const std::string& playerId,
                                        const std::map<std::string, std::string>& changes,
                                        std::optional<int64_t> expectedVersion,
                                        std::size_t maxTotalBytes);

  // Sets the given statistics in one transaction, or none of them when one breaks its limit
  // (limits by statistic name; the others take any value).
  StatisticsWriteResult SetStatistics(const std::string& playerId,
                                      const std::vector<StatisticValue>& values, int64_t nowMillis,
                                      const std::map<std::string, StatisticLimit>& limits);
  std::vector<StatisticValue> Statistics(const std::string& playerId);
  std::vector<LeaderboardEntry> Leaderboard(const std::string& name, int64_t start, int64_t max);
  // Up to max entries around the player's own, the player's entry in the middle where the
  // board allows; empty when the player has no value on the board.
  std::vector<LeaderboardEntry> LeaderboardAround(const std::string& name,
                                                  const std::string& playerId, int64_t max);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace server

}  // namespace lanehold
