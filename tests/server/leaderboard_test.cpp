// What one leaderboard read costs on SQLite as the board grows, and reads going ahead while a
// write waits for the database. The positions themselves are checked against a sorted list on
// both stores by the storage contract (storage_contract_test.cpp).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/temp_dir.hpp"
#include "server/backend_service.hpp"

namespace lanehold {

namespace server {
namespace {

using nlohmann::json;

// Every connection opened in this process counts the virtual machine steps it runs while
// counting is on, and notes when a chosen thread begins a write transaction.
std::atomic<bool> gCounting{false};
std::atomic<int64_t> gSteps{0};
// A default id matches no running thread, so nothing is watched until a test stores one.
std::atomic<std::thread::id> gWatchedThread{};
std::atomic<bool> gWatchedThreadWrites{false};

// SQLite calls this while a statement runs; a nonzero return would interrupt that statement.
int OnProgress(void*) {
  if (gCounting) ++gSteps;
  return 0;
}

// For this trace event the third argument is the prepared statement. The callback runs on the
// thread executing the statement, which is what lets the thread id pick out one writer among all
// connections. It fires as the statement begins, so the flag is raised before BEGIN IMMEDIATE has
// obtained its lock.
int OnStatement(unsigned, void*, void* statement, void*) {
  if (std::this_thread::get_id() != gWatchedThread.load()) return 0;
  const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
  if (sql && std::string_view(sql).starts_with("BEGIN IMMEDIATE")) gWatchedThreadWrites = true;
  return 0;
}

// SQLite runs this for each connection as it opens. The interval of 1 asks for a callback at every
// virtual machine instruction, and a result other than SQLITE_OK would make the open fail.
int InstallProgressCounter(sqlite3* db, char**, const void*) {
  sqlite3_progress_handler(db, 1, &OnProgress, nullptr);
  sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &OnStatement, nullptr);
  return SQLITE_OK;
}

// Must exist before the connections it is to observe are opened, because registration affects only
// later ones.
class CountedConnections {
 public:
  CountedConnections() {
    // The SQLite API takes a plain void function pointer but calls it with the three arguments
    // above, hence the cast.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&InstallProgressCounter));
  }
  ~CountedConnections() {
    // Connections already open keep their handlers; only new ones go without.
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&InstallProgressCounter));
  }
};

// Where the boards' clock starts, in Unix milliseconds.
constexpr int64_t kStart = 1'800'000'000'000;

// Calls the service directly, without HTTP, on a clock that moves only when Set is called.
class Board {
 public:
  explicit Board(std::filesystem::path path = ":memory:") {
    BackendServiceOptions options;
    options.databasePath = std::move(path);
    // High enough that the many thousands of requests that fill a large board are not refused.
    options.rateLimitRequests = 1'000'000'000;
    // The callback holds this object's address, so a Board must stay where it was constructed.
    options.nowUnixMillis = [this] { return now_; };
    service_ = std::make_unique<BackendService>(std::move(options));
  }

  ServiceResponse Send(const std::string& method, const std::string& path, const std::string& body,
                       const std::string& ticket, std::map<std::string, std::string> query = {}) {
    ServiceRequest r{method, path, std::move(query), {}, body, "10.1.0.1"};
    r.headers["authorization"] = "Bearer " + ticket;
    return service_->Handle(r);
  }

  // A new player; returns its ticket and player id.
  std::pair<std::string, std::string> Join(const std::string& customId) {
    // A customId that already has an account logs in to that account, which the test of the
    // earlier layout relies on.
    ServiceRequest r{"POST",
                     "/v1/login",
                     {},
                     {},
                     json{{"customId", customId}, {"createAccount", true}}.dump(),
                     "10.1.0.1"};
    const json body = json::parse(service_->Handle(r).body);
    return {body["sessionTicket"], body["playerId"]};
  }

  // The clock advances one millisecond before each write, so no two writes through this helper
  // share a time.
  int Set(const std::string& ticket, const std::string& name, int64_t value) {
    ++now_;
    return Send("POST", "/v1/player/statistics",
                json{{"statistics", {{{"name", name}, {"value", value}}}}}.dump(), ticket)
        .status;
  }

  // start is a zero-based position; fewer than max entries come back when the board ends first.
  json Top(const std::string& ticket, const std::string& name, int64_t start, int64_t max) {
    return json::parse(
        Send("GET", "/v1/leaderboard", "", ticket,
             {{"name", name}, {"start", std::to_string(start)}, {"max", std::to_string(max)}})
            .body)["entries"];
  }

  json Around(const std::string& ticket, const std::string& name, int64_t max) {
    return json::parse(Send("GET", "/v1/leaderboard/around", "", ticket,
                            {{"name", name}, {"max", std::to_string(max)}})
                           .body)["entries"];
  }

 private:
  // Declared before the service, so it outlives the callback that reads it.
  int64_t now_ = kStart;
  std::unique_ptr<BackendService> service_;
};

// The steps of one read at the bottom of a board of the given size.
struct ReadCost {
  int64_t around = 0;
  int64_t deepPage = 0;
};

// Player i gets players - i points, so the last to join has 1 point and sits at position players -
// 1. That is the worst place for a read that walks the board from the top.
ReadCost CostAtTheBottom(int players) {
  Board board;
  std::string last;
  for (int i = 0; i < players; ++i) {
    const auto [ticket, id] = board.Join("cost-player-" + std::to_string(i));
    EXPECT_EQ(board.Set(ticket, "Point", players - i), 200);
    last = ticket;
  }
  ReadCost cost;
  // Filling the board may have left nothing to subtract, but the counter is shared by every board,
  // so it is cleared and runs only around each read.
  gSteps = 0;
  gCounting = true;
  const json around = board.Around(last, "Point", 9);
  gCounting = false;
  // Takes the total and clears the counter in one step for the next measurement.
  cost.around = gSteps.exchange(0);
  gCounting = true;
  // Asks for ten entries where five remain: on 1,000 players that is positions 995 to 999.
  const json page = board.Top(last, "Point", players - 5, 10);
  gCounting = false;
  cost.deepPage = gSteps.exchange(0);
  // Nobody stands below the last player, yet the window is still full: it slides up and ends at
  // the last position, 991 to 999 on 1,000 players.
  EXPECT_EQ(around.size(), 9u);
  EXPECT_EQ(around.back()["position"], players - 1);
  EXPECT_EQ(page.size(), 5u);
  EXPECT_EQ(page.front()["position"], players - 5);
  return cost;
}

TEST(Leaderboard, AReadCostsTheSameOnASixteenTimesLargerBoard) {
  CountedConnections counted;
  const ReadCost small = CostAtTheBottom(1'000);
  const ReadCost large = CostAtTheBottom(16'000);
  // Zero would mean the counter was not attached to the service's connections, making the
  // comparisons below meaningless.
  ASSERT_GT(small.around, 0);
  // Walking the whole board would cost about sixteen times as much; an index search only gets
  // slightly deeper, so less than double is allowed.
  EXPECT_LT(large.around, 2 * small.around) << small.around << " steps, then " << large.around;
  EXPECT_LT(large.deepPage, 2 * small.deepPage)
      << small.deepPage << " steps, then " << large.deepPage;
}

TEST(LeaderboardFiles, ReadsGoAheadWhileAWriteWaitsForTheDatabase) {
  CountedConnections watched;
  // The database must be a file, as a second connection could not open the service's in-memory
  // one.
  lanehold::test::TempDir dir("lanehold-board");
  const auto path = dir / "backend.sqlite";
  Board board(path);
  const auto [ticket, id] = board.Join("reader-0001");
  ASSERT_EQ(board.Set(ticket, "Point", 5), 200);

  // Another process holds the write lock, with a write of its own under way.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO title_data VALUES ('k', 'v');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);

  // Two-way handshake: the writer publishes its id and then spins until this thread has stored it
  // as the watched one. Without that, its BEGIN IMMEDIATE could run unseen and the loop below
  // would never end.
  std::promise<std::thread::id> writerId;
  auto write = std::async(std::launch::async, [&, t = ticket] {
    writerId.set_value(std::this_thread::get_id());
    while (gWatchedThread.load() != std::this_thread::get_id()) std::this_thread::yield();
    return board.Send("POST", "/v1/player/data", R"({"data":{"GDT":"w"}})", t).status;
  });
  gWatchedThread = writerId.get_future().get();
  while (!gWatchedThreadWrites) std::this_thread::yield();

  // The write is now waiting for the lock; reads of this service do not wait for it.
  EXPECT_EQ(board.Around(ticket, "Point", 1).size(), 1u);
  EXPECT_EQ(board.Top(ticket, "Point", 0, 10).size(), 1u);
  EXPECT_EQ(board.Send("GET", "/v1/player/data", "", ticket).status, 200);
  // A wait of zero only asks whether the write has finished. It must still be pending, which
  // proves the reads completed during its wait and not after it.
  EXPECT_EQ(write.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
      << "the reads waited until the write had given up";

  // Releases the lock, so the waiting write can go through and answer 200.
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_EQ(write.get(), 200);
  // Stops the watching, since a later thread may be given the same id.
  gWatchedThread = std::thread::id{};
  EXPECT_EQ(json::parse(board.Send("GET", "/v1/player/data", "", ticket).body)["data"]["GDT"], "w");
}

TEST(LeaderboardFiles, ADatabaseOfTheEarlierLayoutKeepsItsBoards) {
  lanehold::test::TempDir dir("lanehold-board");
  const auto path = dir / "backend.sqlite";
  {
    // The statistics as builds before sort keys stored them: ties by reached_seq.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // On 'Point', B leads with 80, and the three players tied at 50 follow by reached_seq: C with
    // 3, A with 4, D with 9.
    ASSERT_EQ(sqlite3_exec(db, R"sql(
CREATE TABLE accounts (player_id TEXT PRIMARY KEY, custom_id TEXT NOT NULL UNIQUE,
  display_name TEXT NOT NULL DEFAULT '', avatar_url TEXT NOT NULL DEFAULT '',
  data_version INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL);
CREATE TABLE statistics (player_id TEXT NOT NULL REFERENCES accounts(player_id),
  name TEXT NOT NULL, value INTEGER NOT NULL, reached_seq INTEGER NOT NULL,
  PRIMARY KEY (player_id, name));
CREATE INDEX statistics_by_rank ON statistics(name, value DESC, reached_seq);
INSERT INTO accounts (player_id, custom_id, created_at) VALUES
  ('A', 'old-device-a', 0), ('B', 'old-device-b', 0), ('C', 'old-device-c', 0),
  ('D', 'old-device-d', 0);
INSERT INTO statistics VALUES ('A', 'Point', 50, 4), ('B', 'Point', 80, 2),
  ('C', 'Point', 50, 3), ('D', 'Point', 50, 9), ('A', 'Other', 1, 1);
)sql",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  Board board(path);
  // Logs in to the existing account D, whose place on the board is then changed.
  const std::string ticket = board.Join("old-device-d").first;
  auto ids = [](const json& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e["playerId"]);
    return out;
  };
  EXPECT_EQ(ids(board.Top(ticket, "Point", 0, 10)), (std::vector<std::string>{"B", "C", "A", "D"}));
  EXPECT_EQ(board.Around(ticket, "Point", 1)[0]["position"], 3);
  // New values take their places among the old ones.
  ASSERT_EQ(board.Set(ticket, "Point", 50), 200);
  // Sending the same 50 again leaves D behind the others tied with it, so positions 2 and 3 are A
  // and D.
  EXPECT_EQ(ids(board.Top(ticket, "Point", 2, 2)), (std::vector<std::string>{"A", "D"}));
  ASSERT_EQ(board.Set(ticket, "Point", 60), 200);
  // 60 falls between 80 and 50, which moves D to second while C and A keep their order.
  EXPECT_EQ(ids(board.Top(ticket, "Point", 0, 10)), (std::vector<std::string>{"B", "D", "C", "A"}));
  // The writes to 'Point' leave the other board as it was.
  EXPECT_EQ(ids(board.Top(ticket, "Other", 0, 10)), std::vector<std::string>{"A"});
}

}  // namespace
}  // namespace server

}  // namespace lanehold
