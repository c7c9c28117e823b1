/*
 * Maintains bucket counts per board in SQLite and answers rank queries from them. Writes go
 * through Change, which adjusts one count row on each level that a key touches. Reads walk the
 * levels from the widest buckets down and finish in the statistics table, by its sort_key column.
 * The rows of statistics are written by the caller, so Add, Remove or Move has to accompany each
 * change there, or the two tables disagree and positions come out wrong.
 */
#include "server/leaderboard_ranks.hpp"

#include <limits>
#include <stdexcept>

namespace lanehold {

namespace server {

const char* LeaderboardRanks::Schema() {
  return R"sql(
CREATE TABLE IF NOT EXISTS board_counts (
  name TEXT NOT NULL,
  level INTEGER NOT NULL,
  bucket INTEGER NOT NULL,
  count INTEGER NOT NULL,
  PRIMARY KEY (name, level, bucket)
) WITHOUT ROWID;
)sql";
}

int64_t LeaderboardRanks::SortKey(int32_t value, int64_t tie) {
  // The tie fills the low 31 bits: a larger one would spill into the value part, a negative one
  // would set the sign bit.
  if (tie < 0 || tie > kMaxTie) throw std::runtime_error("too many entries share one value");
  // Highest value first: the distance below the largest value, in the upper 32 bits.
  const int64_t below = int64_t{std::numeric_limits<int32_t>::max()} - value;
  // For value 2147483646 and tie 3, below is 1 and the key is 2147483648 + 3 = 2147483651. Below
  // stays under 2^32, so the key is never negative.
  return (below << 31) | tie;
}

LeaderboardRanks::LeaderboardRanks(sqlite3* db)
    : increment_(db,
                 "INSERT INTO board_counts (name, level, bucket, count) VALUES (?1, ?2, ?3, 1) "
                 "ON CONFLICT (name, level, bucket) DO UPDATE SET count = count + 1"),
      decrement_(db,
                 "UPDATE board_counts SET count = count - 1 "
                 "WHERE name = ?1 AND level = ?2 AND bucket = ?3"),
      dropEmpty_(db,
                 "DELETE FROM board_counts "
                 "WHERE name = ?1 AND level = ?2 AND bucket = ?3 AND count <= 0"),
      sumRange_(db,
                "SELECT COALESCE(SUM(count), 0) FROM board_counts "
                "WHERE name = ?1 AND level = ?2 AND bucket >= ?3 AND bucket < ?4"),
      bucketsInRange_(db,
                      "SELECT bucket, count FROM board_counts "
                      "WHERE name = ?1 AND level = ?2 AND bucket >= ?3 AND bucket < ?4 "
                      "ORDER BY bucket"),
      keysInRange_(db,
                   "SELECT COUNT(*) FROM statistics "
                   "WHERE name = ?1 AND sort_key >= ?2 AND sort_key < ?3"),
      keyInRangeAt_(db,
                    "SELECT sort_key FROM statistics "
                    "WHERE name = ?1 AND sort_key >= ?2 AND sort_key < ?3 "
                    "ORDER BY sort_key LIMIT 1 OFFSET ?4") {}

void LeaderboardRanks::Change(const std::string& board, int level, int64_t bucket, int delta) {
  if (delta > 0) {
    increment_.Exec(board, level, bucket);
  } else {
    decrement_.Exec(board, level, bucket);
    // A row that reaches zero goes, so only occupied buckets take space.
    dropEmpty_.Exec(board, level, bucket);
  }
}

void LeaderboardRanks::Add(const std::string& board, int64_t key) {
  for (int level = 1; level <= kLevels; ++level) Change(board, level, key >> Shift(level), +1);
}

void LeaderboardRanks::Remove(const std::string& board, int64_t key) {
  for (int level = 1; level <= kLevels; ++level) Change(board, level, key >> Shift(level), -1);
}

void LeaderboardRanks::Move(const std::string& board, int64_t from, int64_t to) {
  for (int level = 1; level <= kLevels; ++level) {
    const int64_t a = from >> Shift(level), b = to >> Shift(level);
    // Buckets equal on this level are equal on the wider ones too.
    if (a == b) continue;
    Change(board, level, a, -1);
    Change(board, level, b, +1);
  }
}

int64_t LeaderboardRanks::Rank(const std::string& board, int64_t key) {
  int64_t rank = 0;
  for (int level = kLevels; level >= 1; --level) {
    const int64_t bucket = key >> Shift(level);
    // The buckets before this one under the same parent (the top level has one parent).
    const int64_t first = level == kLevels ? 0 : (bucket >> 8) << 8;
    // For key 4660, level 1 has bucket 18 and adds buckets 0 to 17; the query after the loop adds
    // keys 4608 to 4659. The key itself is not counted.
    rank += sumRange_.Integer(0, board, level, first, bucket);
  }
  rank += keysInRange_.Integer(0, board, (key >> 8) << 8, key);
  return rank;
}

int64_t LeaderboardRanks::Size(const std::string& board) {
  // Each key falls in one top-level bucket, so that level alone sums to the board.
  return sumRange_.Integer(0, board, kLevels, int64_t{0}, std::numeric_limits<int64_t>::max());
}

std::optional<int64_t> LeaderboardRanks::KeyAt(const std::string& board, int64_t position) {
  if (position < 0) return std::nullopt;
  int64_t remaining = position;
  // The range of buckets to look through on the current level.
  int64_t first = 0, end = std::numeric_limits<int64_t>::max();
  for (int level = kLevels; level >= 1; --level) {
    bool found = false;
    auto c = bucketsInRange_.Run(board, level, first, end);
    while (c.Step()) {
      const int64_t count = c.Int(1);
      // With counts 5 and 3 and position 6, the first bucket is skipped, leaving 1, and the second
      // is entered.
      if (remaining < count) {
        first = c.Int(0) << 8;
        end = first + 256;
        found = true;
        break;
      }
      remaining -= count;
    }
    if (!found) return std::nullopt;
  }
  // After level 1 the range consists of sort keys, and remaining is the offset within it.
  auto c = keyInRangeAt_.Run(board, first, end, remaining);
  if (!c.Step()) return std::nullopt;
  return c.Int(0);
}

}  // namespace server

}  // namespace lanehold
