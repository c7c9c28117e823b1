#pragma once

#include <httplib.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>
#include <thread>

namespace lanehold {

namespace bench {

// A record of the given size that differs for every client and save.
inline std::string SaveRecord(int client, int save, std::size_t bytes) {
  std::string text = "{\"client\": " + std::to_string(client) +
                     ", \"save\": " + std::to_string(save) + ", \"pad\": \"";
  text.append(bytes - text.size() - 2, static_cast<char>('a' + (client + save) % 26));
  return text + "\"}";
}

struct SaveSessionOutcome {
  // A request that got no answer or an answer other than 200.
  bool failed = false;
  // The last record read back was not the client's own last write.
  bool wrongRead = false;
  int loginRetries = 0;
};

// One game client's cloud saves over one keep-alive connection: it logs in (creating the
// account customId), saves `saves` records of recordBytes, then reads back its last one. A
// login that gets no answer is tried again up to loginAttempts times in all, as a game client
// retries it.
inline SaveSessionOutcome RunSaveSession(const std::string& host, int port,
                                         const std::string& customId, int client, int saves,
                                         std::size_t recordBytes, int loginAttempts) {
  using nlohmann::json;
  SaveSessionOutcome outcome;
  const auto report = [](const char* what, const httplib::Result& r) {
    std::fprintf(stderr, "%s failed: %s\n", what,
                 r ? std::to_string(r->status).c_str() : httplib::to_string(r.error()).c_str());
  };
  httplib::Client http(host, port);
  http.set_keep_alive(true);
  http.set_tcp_nodelay(true);
  const std::string login = json{{"customId", customId}, {"createAccount", true}}.dump();
  auto l = http.Post("/v1/login", login, "application/json");
  for (int attempt = 1; !l && attempt < loginAttempts; ++attempt) {
    ++outcome.loginRetries;
    std::this_thread::sleep_for(std::chrono::milliseconds(20 * attempt));
    l = http.Post("/v1/login", login, "application/json");
  }
  if (!l || l->status != 200) {
    report("login", l);
    outcome.failed = true;
    return outcome;
  }
  const httplib::Headers auth = {
      {"Authorization", "Bearer " + json::parse(l->body)["sessionTicket"].get<std::string>()}};
  std::string last;
  for (int s = 0; s < saves; ++s) {
    last = SaveRecord(client, s, recordBytes);
    auto r = http.Post("/v1/player/data", auth, json{{"data", {{"GDT", last}}}}.dump(),
                       "application/json");
    if (!r || r->status != 200) {
      report("save", r);
      outcome.failed = true;
      return outcome;
    }
  }
  auto read = http.Get("/v1/player/data", auth);
  outcome.wrongRead =
      !read || read->status != 200 || json::parse(read->body)["data"]["GDT"] != last;
  return outcome;
}

}  // namespace bench

}  // namespace lanehold
