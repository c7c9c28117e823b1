/*
 * Streams a SQLite store into PostgreSQL: the target's import supplies a sink, a counting wrapper
 * goes around it, and the source's export pushes rows through. Each row is forwarded before it is
 * counted. Both locations are checked before either database is opened.
 */
#include "server/storage_copy.hpp"

#include <cstdint>
#include <stdexcept>

#include "server/postgres_storage.hpp"
#include "server/service_storage_factory.hpp"
#include "server/sqlite_storage.hpp"

namespace lanehold {

namespace server {
namespace {

void SayProgress(std::ostream* progress, const std::string& line) {
  if (progress != nullptr) *progress << line << std::endl;
}

// Passes the rows on and tells the progress: each table when it is done, and every
// kEvery rows of a long one.
class CountingSink : public StoredRowSink {
 public:
  CountingSink(StoredRowSink& target, std::ostream* progress)
      : target_(target), progress_(progress) {}

  void Add(const StoredAccount& row) override { Pass(row, "accounts"); }
  void Add(const StoredTicket& row) override { Pass(row, "session tickets"); }
  void Add(const StoredTitleValue& row) override { Pass(row, "title data values"); }
  void Add(const StoredPlayerValue& row) override { Pass(row, "player data values"); }
  void Add(const StoredStatistic& row) override { Pass(row, "statistics"); }

  // Tells the count of the last table.
  void Finish() { Tell(); }

 private:
  static constexpr int64_t kEvery = 20000;

  template <typename Row>
  void Pass(const Row& row, const char* table) {
    // A new table is noticed only by its label, so rows must arrive grouped by table; a table
    // without rows gets no line.
    if (table_ != table) {
      Tell();
      table_ = table;
      count_ = 0;
    }
    target_.Add(row);
    // 45000 rows give lines at 20000 and 40000, then Tell reports the total of 45000.
    if (++count_ % kEvery == 0) Say("copying " + table_ + ": " + std::to_string(count_));
  }

  void Tell() {
    if (!table_.empty()) Say("copied " + std::to_string(count_) + " " + table_);
  }

  void Say(const std::string& line) { SayProgress(progress_, line); }

  StoredRowSink& target_;
  std::ostream* progress_;
  std::string table_;
  int64_t count_ = 0;
};

}  // namespace

void CopyServiceStorage(const std::string& from, const std::string& to,
                        const StorageCopyOptions& options) {
  if (IsPostgresLocation(from)) throw std::runtime_error("--from must be a SQLite file");
  if (!IsPostgresLocation(to)) {
    throw std::runtime_error("--to must be a postgresql:// connection string");
  }
  // Refuse keeps the opening from upgrading an older source, which would write to a file that is
  // only to be read.
  SqliteStorage source(SqlitePath(from), std::chrono::seconds(5), OlderSchema::Refuse);
  PostgresStorage target(to, 1, OlderSchema::Refuse);
  SayProgress(options.progress, "copying " + from + " into the PostgreSQL database");
  target.ImportRows(options.replace, [&](StoredRowSink& inserts) {
    CountingSink counting(inserts, options.progress);
    source.ExportRows(counting);
    // No further table follows to trigger the last total.
    counting.Finish();
  });
  // Reached only when ImportRows returns; an exception skips it.
  SayProgress(options.progress, "committed");
}

}  // namespace server

}  // namespace lanehold
