// Small requests over keep-alive against the real lanehold-server: 8 clients, each on its
// own connection, asking GET /v1/time (with a ticket, so the service answers 200) one request
// after another. LANEHOLD_BENCH_SERVER names another build's server binary, so two builds can
// be compared in one sitting with the same clients:
//   LANEHOLD_BENCH_SERVER=/other/build/src/lanehold-server
//       build/bench/lanehold_bench --benchmark_filter=HttpFront
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/temp_dir.hpp"

namespace {

const char* BenchServerBinary() {
  const char* other = std::getenv("LANEHOLD_BENCH_SERVER");
  return other && *other ? other : LANEHOLD_BENCH_SERVER_DEFAULT;
}

}  // namespace

#define LANEHOLD_SERVER_BINARY BenchServerBinary()
#include "server/raw_http_connection.hpp"
#include "server/server_process.hpp"

namespace {

using lanehold::test::RawHttpConnection;
using nlohmann::json;

constexpr int kClients = 8;
constexpr int kRequestsPerClient = 25'000;

void BM_HttpFrontKeepAliveTime(benchmark::State& state) {
  lanehold::test::TempDir dir("lanehold-http-bench");
  const auto settings = dir / "settings.json";
  std::ofstream(settings) << R"({"rateLimitRequests": 1000000000, "rateLimitWindowSeconds": 1})";
  lanehold::test::ServerProcess server({"--listen", "127.0.0.1:0", "--db",
                                        (dir / "backend.sqlite").string(), "--settings",
                                        settings.string()});
  std::string ticket;
  {
    RawHttpConnection login(server.port());
    const std::string body = R"({"customId": "bench-time-0001", "createAccount": true})";
    login.Send(
        "POST /v1/login HTTP/1.1\r\nHost: b\r\nContent-Type: application/json\r\n"
        "Content-Length: " +
        std::to_string(body.size()) + "\r\n\r\n" + body);
    const auto answer = login.Read();
    if (!answer || answer->status != 200) return state.SkipWithError("login failed");
    ticket = json::parse(answer->body)["sessionTicket"];
  }
  const std::string request =
      "GET /v1/time HTTP/1.1\r\nHost: b\r\nAuthorization: Bearer " + ticket + "\r\n\r\n";
  int64_t requests = 0;
  std::atomic<int> reconnects{0};
  for (auto _ : state) {
    std::atomic<int> failures{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
      clients.emplace_back([&] {
        auto connection = std::make_unique<RawHttpConnection>(server.port());
        for (int i = 0; i < kRequestsPerClient; ++i) {
          auto answer = connection->Send(request) ? connection->Read() : std::nullopt;
          if (!answer) {
            // A server may end a keep-alive connection after some requests; a client then
            // opens a new one.
            ++reconnects;
            connection = std::make_unique<RawHttpConnection>(server.port());
            answer = connection->Send(request) ? connection->Read() : std::nullopt;
          }
          if (!answer || answer->status != 200) return void(++failures);
        }
      });
    }
    for (auto& t : clients) t.join();
    if (failures > 0) return state.SkipWithError("a client's request failed");
    requests += int64_t{kClients} * kRequestsPerClient;
  }
  state.counters["requests_per_second"] =
      benchmark::Counter(static_cast<double>(requests), benchmark::Counter::kIsRate);
  state.counters["reconnects"] = reconnects.load();
}
BENCHMARK(BM_HttpFrontKeepAliveTime)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
