// The backend beyond one machine, measured in one run on one machine:
//  - 100 clients at once, each saving 30 KB records through real lanehold-server processes:
//    one server on SQLite, one on PostgreSQL, two on the same PostgreSQL (the clients split
//    between them); every client reads back its own last write at the end;
//  - leaderboard reads (top 100, around a player) on PostgreSQL with 1,000,000 players;
//  - a burst of 100 simultaneous connects, each logging in once, with no retries.
// PostgreSQL is a throwaway cluster (scripts/pg-scratch) that syncs to disk like a real one
// (LANEHOLD_BENCH_PG_DURABLE=0: one that does not).
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <sys/resource.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/temp_dir.hpp"
#include "read_timing.hpp"
#include "save_session.hpp"

namespace {

const char* BenchServerBinary() {
  const char* other = std::getenv("LANEHOLD_BENCH_SERVER");
  return other && *other ? other : LANEHOLD_BENCH_SERVER_DEFAULT;
}

}  // namespace

#define LANEHOLD_SERVER_BINARY BenchServerBinary()
#include "server/backend_service.hpp"
#include "server/server_process.hpp"
#include "server/service_storage_factory.hpp"

namespace lanehold {

namespace {

using lanehold::test::ServerProcess;
using nlohmann::json;

constexpr int kClients = 100;
constexpr int kSavesPerClient = 60;
constexpr std::size_t kRecordBytes = 30 * 1024;

// The benchmark's own PostgreSQL cluster, started once and stopped at exit; each user takes a
// fresh database on it.
class BenchCluster {
 public:
  static BenchCluster& Get() {
    static BenchCluster cluster;
    return cluster;
  }
  bool running() const { return !conninfo_.empty(); }
  // The cluster's main process, whose ended children are the connections' backends.
  pid_t postmaster() const {
    std::ifstream state(dir_ / "state" / "cluster");
    std::string cluster;
    std::getline(state, cluster);
    std::ifstream pidFile(cluster + "/data/postmaster.pid");
    pid_t pid = 0;
    pidFile >> pid;
    return pid;
  }

  // A fresh empty database; returns its postgresql:// location and sets conninfo.
  std::string NewDatabase(const std::string& name, std::string* conninfo) {
    Sql(conninfo_, "DROP DATABASE IF EXISTS " + name);
    Sql(conninfo_, "CREATE DATABASE " + name);
    *conninfo = conninfo_ + " dbname=" + name;
    return "postgresql://lanehold@/" + name + "?" + Field("host") + "&" + Field("port");
  }

  static void Sql(const std::string& conninfo, const std::string& sql) {
    std::unique_ptr<PGconn, decltype(&PQfinish)> c(PQconnectdb(conninfo.c_str()), &PQfinish);
    if (PQstatus(c.get()) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(c.get()));
    std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(c.get(), sql.c_str()), &PQclear);
    const auto status = PQresultStatus(r.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
      throw std::runtime_error(sql + ": " + PQresultErrorMessage(r.get()));
  }

 private:
  BenchCluster() {
    // LANEHOLD_BENCH_PG_DURABLE=0 measures without syncing to disk, to see the disk's share.
    const char* durable = std::getenv("LANEHOLD_BENCH_PG_DURABLE");
    const bool sync = durable == nullptr || std::string(durable) != "0";
    const std::string command = std::string("PG_SCRATCH_DURABLE=") + (sync ? "1 " : "0 ") +
                                LANEHOLD_BENCH_PG_SCRATCH + " start " + (dir_ / "state").string() +
                                " > " + (dir_ / "out").string();
    if (std::system(command.c_str()) != 0) return;
    std::ifstream in(dir_ / "state" / "conninfo");
    std::getline(in, conninfo_);
  }
  ~BenchCluster() {
    if (!running()) return;
    const std::string command =
        std::string(LANEHOLD_BENCH_PG_SCRATCH) + " stop " + (dir_ / "state").string();
    [[maybe_unused]] const int ignored = std::system(command.c_str());
  }
  std::string Field(const std::string& key) const {
    const auto at = conninfo_.find(key + "=");
    return conninfo_.substr(at, conninfo_.find(' ', at) - at);
  }

  lanehold::test::TempDir dir_{"lanehold-bench-pg"};
  std::string conninfo_;
};

// CPU seconds a process has used: its own (every thread), or those of its children that ended.
double CpuSeconds(pid_t pid, bool children) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::vector<std::string> f((std::istream_iterator<std::string>(fields)),
                             std::istream_iterator<std::string>());
  // After the name: state is field 3; utime, stime, cutime, cstime are fields 14 to 17.
  if (f.size() < 15) return 0;
  const std::size_t first = children ? 13 : 11;
  return static_cast<double>(std::stoll(f[first]) + std::stoll(f[first + 1])) /
         static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Seconds the threads of a process have waited for a CPU while ready to run (a busy machine).
double RunDelaySeconds(pid_t pid) {
  double total = 0;
  std::error_code error;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream in(task.path() / "schedstat");
    long long running = 0, waiting = 0;
    if (in >> running >> waiting) total += static_cast<double>(waiting) / 1e9;
  }
  return total;
}

// The processes whose parent is pid.
std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::vector<pid_t> children;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(text.substr(close + 2));
    std::string state;
    pid_t parent = 0;
    if (fields >> state >> parent && parent == pid) children.push_back(std::stoi(name));
  }
  return children;
}

double OwnCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// kClients clients, client c on server c % servers.size(), each saving kSavesPerClient records
// over one keep-alive connection, then reading back its last one. Reports where the CPU went: the
// servers, the database's connections (their backends, counted when they end with the servers), and
// the clients (this process), each in cores busy on average over the run.
void SaveThrough(benchmark::State& state, const std::string& db, int instances, pid_t postmaster) {
  const double databaseBefore = postmaster > 0 ? CpuSeconds(postmaster, true) : 0;
  const double clientsBefore = OwnCpuSeconds();
  const auto begin = std::chrono::steady_clock::now();
  double serverCpu = 0, serverWait = 0, databaseWait = 0;
  int64_t saves = 0;
  std::atomic<int> failures{0}, wrongReads{0};
  {
    lanehold::test::TempDir dir("lanehold-scaling-bench");
    std::ofstream(dir / "settings.json")
        << R"({"rateLimitRequests": 1000000000, "threads": 16, "maxConnectionsPerAddress": 1000})";
    std::vector<std::unique_ptr<ServerProcess>> servers;
    for (int i = 0; i < instances; ++i) {
      servers.push_back(std::make_unique<ServerProcess>(
          std::vector<std::string>{"--listen", "127.0.0.1:0", "--db", db, "--db-pool", "16",
                                   "--settings", (dir / "settings.json").string()}));
    }
    int round = 0;
    for (auto _ : state) {
      ++round;
      std::vector<std::thread> clients;
      for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
          const ServerProcess& server = *servers[c % servers.size()];
          const bench::SaveSessionOutcome outcome =
              bench::RunSaveSession(server.host(), server.port(),
                                    "scale-" + std::to_string(round) + "-" + std::to_string(c), c,
                                    kSavesPerClient, kRecordBytes, 1);
          if (outcome.failed) ++failures;
          if (outcome.wrongRead) ++wrongReads;
        });
      }
      for (auto& t : clients) t.join();
      saves += int64_t{kClients} * kSavesPerClient;
    }
    for (const auto& server : servers) {
      serverCpu += CpuSeconds(server->pid(), false);
      serverWait += RunDelaySeconds(server->pid());
    }
    // The backends serving the servers' connections live as long as the servers.
    if (postmaster > 0) {
      for (pid_t backend : ChildrenOf(postmaster)) databaseWait += RunDelaySeconds(backend);
    }
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  // The backends end just after their connections close.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  state.counters["server_cores"] = serverCpu / wall;
  state.counters["client_cores"] = (OwnCpuSeconds() - clientsBefore) / wall;
  // Threads ready to run but waiting for a CPU, on average over the run.
  state.counters["server_waiting"] = serverWait / wall;
  if (postmaster > 0) state.counters["database_waiting"] = databaseWait / wall;
  if (postmaster > 0)
    state.counters["database_cores"] = (CpuSeconds(postmaster, true) - databaseBefore) / wall;
  if (failures > 0 || wrongReads > 0) {
    state.SkipWithError(
        ("failed requests: " + std::to_string(failures.load()) +
         ", clients reading back another record: " + std::to_string(wrongReads.load()))
            .c_str());
  }
  state.counters["saves_per_second"] =
      benchmark::Counter(static_cast<double>(saves), benchmark::Counter::kIsRate);
  state.counters["cores"] = std::thread::hardware_concurrency();
}

void BM_ServerSavesSqlite(benchmark::State& state) {
  lanehold::test::TempDir dir("lanehold-scaling-sqlite");
  SaveThrough(state, "sqlite:" + (dir / "backend.sqlite").string(), 1, 0);
}
BENCHMARK(BM_ServerSavesSqlite)->Iterations(3)->UseRealTime()->Unit(benchmark::kSecond);

void BM_ServerSavesPostgres(benchmark::State& state) {
  auto& cluster = BenchCluster::Get();
  if (!cluster.running()) return state.SkipWithError("no PostgreSQL cluster (scripts/pg-scratch)");
  std::string conninfo;
  const std::string db =
      cluster.NewDatabase("bench_saves_" + std::to_string(state.range(0)), &conninfo);
  server::MigrateServiceStorage(db);
  SaveThrough(state, db, static_cast<int>(state.range(0)), cluster.postmaster());
}
BENCHMARK(BM_ServerSavesPostgres)
    ->ArgName("instances")
    ->Arg(1)
    ->Arg(2)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

constexpr int kBoardPlayers = 1'000'000;

// kBoardPlayers accounts with a "Board" statistic each on PostgreSQL, written straight into
// the tables by the database itself; the counts beside them are then built by migrate, as for
// a database of the layout before them. Made once per run.
class MillionBoardPostgres {
 public:
  static MillionBoardPostgres& Get() {
    static MillionBoardPostgres board;
    return board;
  }
  bool ready() const { return service_ != nullptr; }
  server::BackendService& service() { return *service_; }
  double migrateSeconds() const { return migrateSeconds_; }

  std::string Ticket(int i) {
    server::ServiceRequest login{
        "POST", "/v1/login", {}, {}, json{{"customId", "board-player-" + std::to_string(i)}}.dump(),
        "bench"};
    return json::parse(service_->Handle(login).body)["sessionTicket"];
  }

 private:
  MillionBoardPostgres() {
    auto& cluster = BenchCluster::Get();
    if (!cluster.running()) return;
    std::string conninfo;
    const std::string db = cluster.NewDatabase("bench_board", &conninfo);
    server::MigrateServiceStorage(db);
    // Kill counts up to ten million, many of them shared.
    BenchCluster::Sql(conninfo,
                      "SELECT setseed(0.11);"
                      "INSERT INTO accounts (player_id, custom_id, created_at) "
                      "SELECT lpad(upper(to_hex(i)), 16, '0'), 'board-player-' || i, 0 "
                      "FROM generate_series(0, " +
                          std::to_string(kBoardPlayers - 1) +
                          ") i;"
                          "INSERT INTO statistics (player_id, name, value, reached_seq, "
                          "updated_at) SELECT player_id, 'Board', "
                          "floor(random() * 10000000)::int, nextval('statistic_seq'), 0 "
                          "FROM accounts ORDER BY custom_id;"
                          "DROP TABLE board_counts; UPDATE schema_version SET version = 1;"
                          "ANALYZE");
    const auto begin = std::chrono::steady_clock::now();
    server::MigrateServiceStorage(db);
    migrateSeconds_ =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    BenchCluster::Sql(conninfo, "ANALYZE");
    server::BackendServiceOptions options;
    options.rateLimitRequests = 1'000'000'000;
    service_ = std::make_unique<server::BackendService>(
        server::OpenServiceStorage(db, {.olderSchema = server::OlderSchema::Refuse}), options);
  }

  std::unique_ptr<server::BackendService> service_;
  double migrateSeconds_ = 0;
};

void BM_PostgresLeaderboardAroundPlayer(benchmark::State& state) {
  auto& board = MillionBoardPostgres::Get();
  if (!board.ready()) return state.SkipWithError("no PostgreSQL cluster (scripts/pg-scratch)");
  std::vector<std::string> tickets;
  for (int i = 0; i < 200; ++i) tickets.push_back(board.Ticket(i * (kBoardPlayers / 200)));
  bench::TimeReads(state, [&](std::mt19937& random) {
    server::ServiceRequest r{"GET",
                             "/v1/leaderboard/around",
                             {{"name", "Board"}, {"max", "10"}},
                             {{"authorization", "Bearer " + tickets[random() % tickets.size()]}},
                             "",
                             "bench"};
    return board.service().Handle(r).status;
  });
  state.counters["migrate_s"] = board.migrateSeconds();
}
BENCHMARK(BM_PostgresLeaderboardAroundPlayer)->Iterations(400)->Unit(benchmark::kMillisecond);

void BM_PostgresLeaderboardTop(benchmark::State& state) {
  auto& board = MillionBoardPostgres::Get();
  if (!board.ready()) return state.SkipWithError("no PostgreSQL cluster (scripts/pg-scratch)");
  const std::string ticket = board.Ticket(0);
  const bool deep = state.range(0) != 0;
  bench::TimeReads(state, [&](std::mt19937& random) {
    const int start = deep ? static_cast<int>(random() % kBoardPlayers) : 0;
    server::ServiceRequest r{"GET",
                             "/v1/leaderboard",
                             {{"name", "Board"}, {"start", std::to_string(start)}, {"max", "100"}},
                             {{"authorization", "Bearer " + ticket}},
                             "",
                             "bench"};
    return board.service().Handle(r).status;
  });
}
BENCHMARK(BM_PostgresLeaderboardTop)
    ->ArgName("deep_start")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(400)
    ->Unit(benchmark::kMillisecond);

// 100 clients connect at the same instant and log in once each, with no retry: every one must
// be answered (the listen queue holds the burst).
void BM_ServerConnectBurst(benchmark::State& state) {
  lanehold::test::TempDir dir("lanehold-burst-bench");
  std::ofstream(dir / "settings.json")
      << R"({"rateLimitRequests": 1000000000, "maxConnectionsPerAddress": 1000})";
  ServerProcess server({"--listen", "127.0.0.1:0", "--db", (dir / "backend.sqlite").string(),
                        "--settings", (dir / "settings.json").string()});
  int round = 0;
  std::atomic<int> refused{0};
  for (auto _ : state) {
    ++round;
    std::barrier start(kClients);
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
      clients.emplace_back([&, c] {
        httplib::Client client(server.host(), server.port());
        client.set_connection_timeout(10);
        start.arrive_and_wait();
        const json login = {
            {"customId", "burst-" + std::to_string(round) + "-" + std::to_string(c)},
            {"createAccount", true}};
        auto r = client.Post("/v1/login", login.dump(), "application/json");
        if (!r || r->status != 200) ++refused;
      });
    }
    for (auto& t : clients) t.join();
  }
  state.counters["unanswered"] = refused.load();
  if (refused > 0) state.SkipWithError("a connect of the burst was not answered");
}
BENCHMARK(BM_ServerConnectBurst)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace lanehold
