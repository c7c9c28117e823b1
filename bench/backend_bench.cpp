// Cloud saves through the real HTTP front: many clients at once, each saving a game-sized record
// repeatedly, then checking that it reads back exactly its own last write.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "common/temp_dir.hpp"
#include "server/backend_service.hpp"
#include "server/http_front.hpp"

namespace lanehold {

namespace {

using lanehold::server::BackendService;
using lanehold::server::BackendServiceOptions;
using lanehold::server::HttpFront;
using lanehold::server::HttpFrontOptions;
using nlohmann::json;

constexpr int kClients = 100;
constexpr int kSavesPerClient = 100;
constexpr std::size_t kRecordBytes = 30 * 1024;

// A record of the given size that differs for every client and save.
std::string Record(int client, int save) {
  std::string text = "{\"client\": " + std::to_string(client) +
                     ", \"save\": " + std::to_string(save) + ", \"pad\": \"";
  text.append(kRecordBytes - text.size() - 2, static_cast<char>('a' + (client + save) % 26));
  return text + "\"}";
}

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
        httplib::Client client("127.0.0.1", port);
        client.set_keep_alive(true);
        client.set_tcp_nodelay(true);
        const json login = {
            {"customId", "bench-client-" + std::to_string(round) + "-" + std::to_string(c)},
            {"createAccount", true}};
        // A burst of 100 connections at once overflows the listen queue now and then; a
        // game client retries its login, and so does this one.
        auto l = client.Post("/v1/login", login.dump(), "application/json");
        for (int attempt = 1; !l && attempt < 5; ++attempt) {
          ++loginRetries;
          std::this_thread::sleep_for(std::chrono::milliseconds(20 * attempt));
          l = client.Post("/v1/login", login.dump(), "application/json");
        }
        if (!l || l->status != 200) {
          std::fprintf(
              stderr, "login failed: %s\n",
              l ? std::to_string(l->status).c_str() : httplib::to_string(l.error()).c_str());
          return void(++failures);
        }
        const httplib::Headers auth = {
            {"Authorization",
             "Bearer " + json::parse(l->body)["sessionTicket"].get<std::string>()}};
        std::string last;
        for (int s = 0; s < kSavesPerClient; ++s) {
          last = Record(c, s);
          const json body = {{"data", {{"GDT", last}}}};
          auto r = client.Post("/v1/player/data", auth, body.dump(), "application/json");
          if (!r || r->status != 200) {
            std::fprintf(
                stderr, "save failed: %s\n",
                r ? std::to_string(r->status).c_str() : httplib::to_string(r.error()).c_str());
            return void(++failures);
          }
        }
        auto read = client.Get("/v1/player/data", auth);
        if (!read || read->status != 200 || json::parse(read->body)["data"]["GDT"] != last) {
          ++wrongReads;
        }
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

}  // namespace

}  // namespace lanehold
