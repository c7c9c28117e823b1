// Cloud saves through the real HTTP front: many clients at once, each saving a game-sized record
// repeatedly, then checking that it reads back exactly its own last write. Leaderboard reads on
// a board of a million players: around a player and a page from a deep start.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/temp_dir.hpp"
#include "read_timing.hpp"
#include "save_session.hpp"
#include "server/backend_service.hpp"
#include "server/http_front.hpp"

namespace lanehold {

namespace {

using lanehold::server::BackendService;
using lanehold::server::BackendServiceOptions;
using lanehold::server::HttpFront;
using lanehold::server::HttpFrontOptions;
using lanehold::server::ServiceRequest;
using nlohmann::json;

constexpr int kClients = 100;
constexpr int kSavesPerClient = 100;
constexpr std::size_t kRecordBytes = 30 * 1024;

void BM_BackendConcurrentCloudSaves(benchmark::State& state) {
  lanehold::test::TempDir dir("lanehold-backend-bench");
  BackendServiceOptions options;
  options.databasePath = dir / "backend.sqlite";
  options.rateLimitRequests = 1'000'000;
  BackendService service(options);
  HttpFrontOptions http;
  http.threads = kClients + 8;
  HttpFront front(service, http);
  const int port = front.Bind("127.0.0.1", 0);
  std::thread serving([&] { front.Run(); });
  while (!front.IsRunning()) std::this_thread::yield();

  int64_t saves = 0;
  int round = 0;
  std::atomic<int> loginRetries{0};
  for (auto _ : state) {
    ++round;
    std::atomic<int> failures{0};
    std::atomic<int> wrongReads{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
      clients.emplace_back([&, c] {
        // A burst of 100 connections at once overflows the listen queue now and then; a
        // game client retries its login, and so does this one.
        const bench::SaveSessionOutcome outcome = bench::RunSaveSession(
            "127.0.0.1", port, "bench-client-" + std::to_string(round) + "-" + std::to_string(c), c,
            kSavesPerClient, kRecordBytes, 5);
        loginRetries += outcome.loginRetries;
        if (outcome.failed) ++failures;
        if (outcome.wrongRead) ++wrongReads;
      });
    }
    for (auto& t : clients) t.join();
    saves += int64_t(kClients) * kSavesPerClient;
    if (failures > 0 || wrongReads > 0) {
      state.SkipWithError(
          ("failed requests: " + std::to_string(failures.load()) +
           ", clients reading back another record: " + std::to_string(wrongReads.load()))
              .c_str());
      break;
    }
  }
  front.Stop();
  serving.join();
  state.counters["saves_per_second"] =
      benchmark::Counter(static_cast<double>(saves), benchmark::Counter::kIsRate);
  state.counters["login_retries"] = loginRetries.load();
}
BENCHMARK(BM_BackendConcurrentCloudSaves)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

constexpr int kBoardPlayers = 1'000'000;

void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : "unknown";
    sqlite3_free(error);
    throw std::runtime_error(message);
  }
}

// A database file with kBoardPlayers accounts and a "Board" statistic each, written straight
// into the tables in one transaction (about as fast as SQLite inserts); the service then opens
// it as it would open a database of an earlier build, and builds what it keeps beside them.
// Made once per run, shared by the leaderboard benchmarks.
class MillionBoard {
 public:
  static MillionBoard& Get() {
    static MillionBoard board;
    return board;
  }

  BackendService& service() { return *service_; }
  // The ticket of player i.
  std::string Ticket(int i) {
    ServiceRequest login{"POST", "/v1/login", {}, {}, json{{"customId", CustomId(i)}}.dump(),
                         "bench"};
    return json::parse(service_->Handle(login).body)["sessionTicket"];
  }

 private:
  static std::string CustomId(int i) { return "board-player-" + std::to_string(i); }

  MillionBoard() : dir_("lanehold-board-bench") {
    const auto path = dir_ / "backend.sqlite";
    { BackendService schema(Options(path)); }
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open");
    Exec(db, "PRAGMA synchronous=OFF; BEGIN");
    sqlite3_stmt* account = nullptr;
    sqlite3_stmt* statistic = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO accounts (player_id, custom_id, created_at) VALUES (?, ?, 0)",
                       -1, &account, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO statistics (player_id, name, value, reached_seq) "
                       "VALUES (?, 'Board', ?, ?)",
                       -1, &statistic, nullptr);
    std::mt19937 random(11);
    for (int i = 0; i < kBoardPlayers; ++i) {
      char id[17];
      std::snprintf(id, sizeof id, "%016X", i);
      const std::string custom = CustomId(i);
      sqlite3_bind_text(account, 1, id, 16, SQLITE_STATIC);
      sqlite3_bind_text(account, 2, custom.c_str(), -1, SQLITE_STATIC);
      sqlite3_step(account);
      sqlite3_reset(account);
      // Kill counts up to ten million, many of them shared.
      sqlite3_bind_text(statistic, 1, id, 16, SQLITE_STATIC);
      sqlite3_bind_int64(statistic, 2, random() % 10'000'000);
      sqlite3_bind_int64(statistic, 3, i + 1);
      sqlite3_step(statistic);
      sqlite3_reset(statistic);
    }
    sqlite3_finalize(account);
    sqlite3_finalize(statistic);
    Exec(db, "COMMIT; PRAGMA user_version = 0;");
    sqlite3_close(db);
    service_ = std::make_unique<BackendService>(Options(path));
  }

  static BackendServiceOptions Options(const std::filesystem::path& path) {
    BackendServiceOptions options;
    options.databasePath = path;
    options.rateLimitRequests = 1'000'000'000;
    return options;
  }

  lanehold::test::TempDir dir_;
  std::unique_ptr<BackendService> service_;
};

void BM_LeaderboardAroundPlayer(benchmark::State& state) {
  MillionBoard& board = MillionBoard::Get();
  // Players all along the board; logging them in is not timed.
  std::vector<std::string> tickets;
  for (int i = 0; i < 200; ++i) tickets.push_back(board.Ticket(i * (kBoardPlayers / 200)));
  bench::TimeReads(state, [&](std::mt19937& random) {
    ServiceRequest r{"GET",
                     "/v1/leaderboard/around",
                     {{"name", "Board"}, {"max", "10"}},
                     {{"authorization", "Bearer " + tickets[random() % tickets.size()]}},
                     "",
                     "bench"};
    return board.service().Handle(r).status;
  });
}
BENCHMARK(BM_LeaderboardAroundPlayer)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_LeaderboardTopFromDeepStart(benchmark::State& state) {
  MillionBoard& board = MillionBoard::Get();
  const std::string ticket = board.Ticket(0);
  bench::TimeReads(state, [&](std::mt19937& random) {
    const int start = static_cast<int>(random() % kBoardPlayers);
    ServiceRequest r{"GET",
                     "/v1/leaderboard",
                     {{"name", "Board"}, {"start", std::to_string(start)}, {"max", "100"}},
                     {{"authorization", "Bearer " + ticket}},
                     "",
                     "bench"};
    return board.service().Handle(r).status;
  });
}
BENCHMARK(BM_LeaderboardTopFromDeepStart)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace lanehold
