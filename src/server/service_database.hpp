#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

struct PlayerDataWriteResult {
  PlayerDataWrite outcome = PlayerDataWrite::Written;
  // The version after the write, or the current one when the write was refused.
  int64_t version = 0;
};

// The backend's storage on SQLite: accounts, hashed session tickets, title data, player data
// with versions, and statistics. Every statement is prepared once and bound, never built from
// text. One connection, serialised by a mutex; file databases run in WAL mode with a busy
// timeout so that the command-line tools may write while a server runs. The path ":memory:"
// opens a private in-memory database. Errors throw std::runtime_error.
//
// Leaderboards order by value, highest first; equal values are ordered by who reached that
// value first (a statistic keeps its place when it is sent again unchanged).
class ServiceDatabase {
 public:
  explicit ServiceDatabase(const std::filesystem::path& path);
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

  // Stores a ticket digest; also drops the tickets that have expired.
  void StoreTicket(const std::string& ticketHash, const std::string& playerId,
                   int64_t expiresAtMillis, int64_t nowMillis);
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

  void SetStatistics(const std::string& playerId, const std::vector<StatisticValue>& values);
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
