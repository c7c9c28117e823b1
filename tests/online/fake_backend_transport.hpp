/*
 * Answers the client's requests from maps in memory, with the statuses and JSON bodies the client
 * expects of a backend. Send records each request, then picks the answer by path: login, time and
 * title data need no ticket, and everything after them looks up the player by ticket. A login
 * links a new ticket to a custom id, which in turn leads to the account. One mutex guards this
 * state while the client's worker is running. TransportRef lets a client own a transport while the
 * test keeps hold of the fake.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "online/backend/backend_transport.hpp"

namespace lanehold {

namespace test {

// A backend kept in memory that speaks the HTTP API's JSON, for client tests. It can stop
// answering, forget its tickets and count what it was asked. Safe to use from the client's
// worker while the test thread reads its state under lock().
class FakeBackendTransport final : public BackendTransport {
 public:
  // The version counts writes to data; changes to the name, the avatar or the statistics leave it
  // alone.
  struct Account {
    std::string playerId;
    std::string displayName;
    std::string avatarUrl;
    std::map<std::string, std::string> data;
    int64_t version = 0;
    std::map<std::string, int64_t> statistics;
  };

  // Not recursive: Send, ExpireTickets and CountCalls lock it themselves, so a test must not hold
  // it when it calls them.
  std::mutex mutex;
  // Every request seen, as "METHOD path".
  std::vector<std::string> calls;
  std::map<std::string, std::string> titleData;
  // By custom id.
  std::map<std::string, Account> accounts;
  // Ticket to custom id.
  std::map<std::string, std::string> tickets;
  // No answer at all (as when the server is down).
  bool down = false;
  // A fixed clock that moves only if a test changes it. Tickets are not checked against it; they
  // end through ExpireTickets.
  int64_t unixMillis = 1'700'000'000'000;
  int nextPlayer = 1;

  // Tickets handed out before now stop working (as after their expiry).
  void ExpireTickets() {
    std::lock_guard lock(mutex);
    tickets.clear();
  }
  // The text must match fully, as in "GET /v1/player/data"; query values are not part of it.
  int CountCalls(const std::string& call) {
    std::lock_guard lock(mutex);
    int n = 0;
    for (const auto& c : calls) n += c == call ? 1 : 0;
    return n;
  }

  TransportResponse Send(const TransportRequest& r) override {
    using nlohmann::json;
    std::lock_guard lock(mutex);
    // Recorded before the check for being down, so requests that get no answer are counted too.
    calls.push_back(r.method + " " + r.path);
    // Status 0 with an error text is how a transport reports that no HTTP answer came.
    if (down) return TransportResponse{0, {}, {}, "connection refused"};
    // Parsing an empty text would throw, so a request without a body gets an empty object.
    const json body = r.body.empty() ? json::object() : json::parse(r.body);
    if (r.path == "/v1/login") {
      const std::string id = body.at("customId");
      auto it = accounts.find(id);
      const bool created = it == accounts.end();
      if (created) {
        // A request that does not mention createAccount counts as not wanting one.
        if (!body.value("createAccount", false)) return Error(404, "account_not_found");
        Account a;
        a.playerId = "P" + std::to_string(nextPlayer++);
        it = accounts.emplace(id, a).first;
      }
      // Each login hands out a new ticket, and earlier ones of the same account keep working until
      // they are expired.
      const std::string ticket = "T" + std::to_string(ticketSeq_++);
      tickets[ticket] = id;
      json stats = json::array();
      for (const auto& [n, v] : it->second.statistics) stats.push_back({{"name", n}, {"value", v}});
      return Ok(
          json{{"playerId", it->second.playerId},
               {"sessionTicket", ticket},
               {"expiresAtUnixMillis", unixMillis + 86'400'000},
               {"newlyCreated", created},
               {"profile",
                {{"displayName", it->second.displayName}, {"avatarUrl", it->second.avatarUrl}}},
               {"statistics", stats}});
    }
    if (r.path == "/v1/time") {
      return Ok(json{{"unixMillis", unixMillis}, {"iso8601", "x"}});
    }
    if (r.path == "/v1/title-data") return Ok(json{{"data", titleData}});
    // An empty ticket is not in the map either, so a client that has not logged in gets the same
    // 401.
    const auto who = tickets.find(r.sessionTicket);
    if (who == tickets.end()) return Error(401, "invalid_ticket");
    // The lookup cannot miss, as tickets are handed out just for existing accounts and Send
    // removes none.
    Account& me = accounts.at(who->second);
    if (r.path == "/v1/player/display-name") {
      me.displayName = body.at("displayName");
      return Ok(json{{"displayName", me.displayName}});
    }
    if (r.path == "/v1/player/avatar") {
      me.avatarUrl = body.at("avatarUrl");
      return Ok(json::object());
    }
    if (r.path == "/v1/player/data" && r.method == "GET") {
      return Ok(json{{"data", me.data}, {"version", me.version}});
    }
    // Reached by methods other than GET on this path, which are taken as writes.
    if (r.path == "/v1/player/data") {
      // The check applies only if the client sent a version. With the account at 1 and 0 expected,
      // the answer is 409 and carries the current 1, and nothing is stored.
      if (body.contains("expectedVersion") &&
          body["expectedVersion"].get<int64_t>() != me.version) {
        TransportResponse e = Error(409, "version_conflict");
        e.body =
            json{{"error", "version_conflict"}, {"message", "moved on"}, {"version", me.version}}
                .dump();
        return e;
      }
      // Keys that the request does not name keep their values.
      for (const auto& [k, v] : body.at("data").items()) me.data[k] = v.get<std::string>();
      // Raised once per request, however many keys it holds.
      return Ok(json{{"version", ++me.version}});
    }
    if (r.path == "/v1/player/statistics") {
      // The new value replaces the old one; it is neither added nor compared.
      for (const auto& s : body.at("statistics")) me.statistics[s.at("name")] = s.at("value");
      return Ok(json::object());
    }
    if (r.path == "/v1/leaderboard" || r.path == "/v1/leaderboard/around") {
      const std::string name = r.query.at("name");
      // The pointers stay valid because the lock is held and no account is added meanwhile.
      std::vector<const Account*> board;
      for (const auto& [id, a] : accounts) {
        if (a.statistics.count(name)) board.push_back(&a);
      }
      // Highest value first. Accounts are visited in order of custom id and the sort is stable, so
      // ties stay in that order.
      std::stable_sort(board.begin(), board.end(), [&](const Account* x, const Account* y) {
        return x->statistics.at(name) > y->statistics.at(name);
      });
      json entries = json::array();
      for (size_t i = 0; i < board.size(); ++i) {
        // The plain board gives the first "max" places from the top, and the other path gives just
        // the caller's own entry. The position is the index on the whole board in both.
        const bool take = r.path == "/v1/leaderboard"
                              ? i < static_cast<size_t>(std::stoi(r.query.at("max")))
                              : board[i] == &me;
        if (!take) continue;
        entries.push_back({{"position", i},
                           {"playerId", board[i]->playerId},
                           {"displayName", board[i]->displayName},
                           {"avatarUrl", board[i]->avatarUrl},
                           {"value", board[i]->statistics.at(name)}});
      }
      return Ok(json{{"entries", entries}});
    }
    // An unknown path gets here only with a valid ticket; without one the 401 above comes first.
    return Error(404, "not_found");
  }

 private:
  static TransportResponse Ok(const nlohmann::json& j) {
    return TransportResponse{200, j.dump(), {}, {}};
  }
  // The code also serves as the message, so a test can recognise either.
  static TransportResponse Error(int status, const std::string& code) {
    return TransportResponse{
        status, nlohmann::json{{"error", code}, {"message", code}}.dump(), {}, {}};
  }
  int ticketSeq_ = 1;
};

}  // namespace test

namespace test {

// Hands the client a transport while the test keeps the fake.
class TransportRef final : public BackendTransport {
 public:
  // Holds a plain reference, so the target must outlive the client that owns this object.
  explicit TransportRef(BackendTransport& target) : target_(target) {}
  TransportResponse Send(const TransportRequest& r) override { return target_.Send(r); }

 private:
  BackendTransport& target_;
};

}  // namespace test

}  // namespace lanehold
