#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "server/sqlite_statement.hpp"

namespace lanehold {

namespace server {

// Positions on the leaderboards, kept in the database beside the statistics so that the rank
// of an entry and the entry at a rank cost the same on a board of any size.
//
// Every entry of a board has a sort key: 64-bit, unique on its board, ascending in board order
// (value highest first, then who reached that value first). The table board_counts counts the
// keys of each board in nested buckets: level L holds the count of keys k with
// k >> (8 * L) == bucket, for L = 1 to 7. The rank of a key is the sum of the counts of the
// buckets that come before it under the same parent on each level, plus the keys before it in
// its own level-1 bucket: at most 8 ranges of 256 index entries, whatever the board's size.
// The entry at a rank is found by descending the same buckets.
//
// The caller runs every call inside a transaction; the updates belong to the write that changes
// the statistic.
class LeaderboardRanks {
 public:
  // The table the counts live in.
  static const char* Schema();

  // The sort key of an entry of value, the tie-th to reach that value (from 0).
  static int64_t SortKey(int32_t value, int64_t tie);
  // The first and the last key of a value (the last of the lowest value is the largest int64,
  // so there is no key past it).
  static int64_t FirstKeyOf(int32_t value) { return SortKey(value, 0); }
  static int64_t LastKeyOf(int32_t value) { return SortKey(value, kMaxTie); }
  static constexpr int64_t kMaxTie = (int64_t{1} << 31) - 1;

  explicit LeaderboardRanks(sqlite3* db);

  void Add(const std::string& board, int64_t key);
  void Remove(const std::string& board, int64_t key);
  // Add and Remove for an entry that moves; buckets both keys share are left alone.
  void Move(const std::string& board, int64_t from, int64_t to);

  // The number of entries before key on the board.
  int64_t Rank(const std::string& board, int64_t key);
  // The number of entries on the board.
  int64_t Size(const std::string& board);
  // The key at position (0-based); empty past the end of the board.
  std::optional<int64_t> KeyAt(const std::string& board, int64_t position);

 private:
  static constexpr int kLevels = 7;
  static int Shift(int level) { return 8 * level; }

  void Change(const std::string& board, int level, int64_t bucket, int delta);

  Statement increment_, decrement_, dropEmpty_, sumRange_, bucketsInRange_, keysInRange_,
      keyInRangeAt_;
};

}  // namespace server

}  // namespace lanehold
