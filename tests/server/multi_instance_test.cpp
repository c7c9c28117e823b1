// Two lanehold-server processes over one PostgreSQL database, sharing nothing else.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/temp_dir.hpp"
#include "server/scratch_store.hpp"
#include "server/server_process.hpp"
#include "server/service_storage_factory.hpp"

namespace lanehold::test {
namespace {

using nlohmann::json;

// Each test gets its own two server processes, both pointed at the same scratch database, and is
// skipped when no cluster is available.
class MultiInstanceFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!store_.available()) GTEST_SKIP() << "no scratch PostgreSQL cluster (LANEHOLD_PG_SCRATCH)";
    // Runs once from the test process, before either instance opens the database.
    server::MigrateServiceStorage(store_.location());
    // The limit is raised because a 429 under load would be counted by the tests below as a failed
    // request.
    std::ofstream(dir_ / "settings.json") << R"({"rateLimitRequests": 1000000, "threads": 8})";
    for (auto& instance : instances_) {
      instance = std::make_unique<ServerProcess>(std::vector<std::string>{
          "--listen", "127.0.0.1:0", "--db", store_.location(), "--db-pool", "8", "--settings",
          (dir_ / "settings.json").string()});
    }
  }

  // One request on a fresh connection to instance i; status 0 when it was not answered.
  struct Answer {
    int status = 0;
    json body;
  };
  // Every call builds its own client, so many threads can use this at once without sharing a
  // connection. The body is ignored for GET. The timeouts, in seconds, keep a thread from hanging
  // on an instance that has died.
  Answer Send(int i, const std::string& method, const std::string& path, const json& body,
              const std::string& ticket) {
    httplib::Client client(instances_[i]->host(), instances_[i]->port());
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    httplib::Headers headers;
    if (!ticket.empty()) headers.emplace("Authorization", "Bearer " + ticket);
    auto r = method == "GET" ? client.Get(path, headers)
                             : client.Post(path, headers, body.dump(), "application/json");
    // Not recorded as a test failure, since one test kills an instance on purpose; callers judge
    // the status 0 themselves.
    if (!r) return {};
    return {r->status, json::parse(r->body, nullptr, false)};
  }

  // Returns an empty ticket on failure, and Send then leaves out the Authorization header.
  std::string Login(int i, const std::string& customId) {
    const Answer a =
        Send(i, "POST", "/v1/login", {{"customId", customId}, {"createAccount", true}}, "");
    EXPECT_EQ(a.status, 200);
    return a.status == 200 ? a.body["sessionTicket"].get<std::string>() : "";
  }

  // Declared first and so destroyed last, after the server objects that use the database.
  ScratchStore store_{StoreKind::Postgres};
  TempDir dir_{"lanehold-instances"};
  std::unique_ptr<ServerProcess> instances_[2];
};

TEST_F(MultiInstanceFiles, ATicketFromOneInstanceWorksOnTheOtherUntilItIsRetired) {
  const std::string ticket = Login(0, "device-a");
  EXPECT_EQ(Send(1, "POST", "/v1/player/display-name", {{"displayName", "Kestrel"}}, ticket).status,
            200);
  // No account creation is requested, so this login must find the existing account, along with the
  // name written through the other instance.
  const Answer again = Send(0, "POST", "/v1/login", {{"customId", "device-a"}}, "");
  EXPECT_EQ(again.body["profile"]["displayName"], "Kestrel");
  EXPECT_EQ(Send(1, "POST", "/v1/logout", json::object(), ticket).status, 200);
  // The logout went to instance 1, yet instance 0, which issued the ticket, must refuse it too.
  EXPECT_EQ(Send(0, "GET", "/v1/player/data", nullptr, ticket).status, 401);
}

// 50 clients, half on each instance, each writing its own key of one account with the version
// it last read: every version has exactly one winner, and every client's last accepted value
// is what the account holds in the end.
TEST_F(MultiInstanceFiles, FiftyWritersOfOneAccountThroughBothInstancesLoseNoUpdate) {
  const std::string ticket = Login(0, "device-shared");
  constexpr int kClients = 50, kRounds = 8;
  std::mutex mutex;
  // A multiset keeps duplicates, so a version granted twice stays visible.
  std::multiset<int64_t> won;
  // -1 marks a client that has had no write accepted.
  std::vector<int> lastAccepted(kClients, -1);
  std::atomic<int> unanswered{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    // c is copied because the loop changes it; the rest is captured by reference, which holds
    // because all threads are joined before these locals go away.
    clients.emplace_back([&, c] {
      for (int round = 0; round < kRounds; ++round) {
        const Answer read = Send(c % 2, "GET", "/v1/player/data", nullptr, ticket);
        if (read.status != 200) {
          ++unanswered;
          continue;
        }
        const int64_t seen = read.body["version"];
        // A 409 means another client wrote first. It is a normal outcome here: the client gives up
        // that round's value and reads afresh in the next round.
        const Answer write = Send(c % 2, "POST", "/v1/player/data",
                                  {{"data", {{"C" + std::to_string(c), std::to_string(round)}}},
                                   {"expectedVersion", seen}},
                                  ticket);
        if (write.status == 200) {
          // Guards the shared set; each lastAccepted slot is written by one thread only.
          std::lock_guard lock(mutex);
          EXPECT_EQ(write.body["version"], seen + 1);
          won.insert(write.body["version"].get<int64_t>());
          lastAccepted[c] = round;
        } else if (write.status != 409) {
          ++unanswered;
        }
      }
    });
  }
  for (auto& t : clients) t.join();
  EXPECT_EQ(unanswered.load(), 0);
  EXPECT_EQ(std::set<int64_t>(won.begin(), won.end()).size(), won.size()) << "a version won twice";

  const Answer end = Send(1, "GET", "/v1/player/data", nullptr, ticket);
  ASSERT_EQ(end.status, 200);
  EXPECT_EQ(end.body["version"], static_cast<int64_t>(won.size()));
  ASSERT_FALSE(won.empty());
  // Distinct versions whose largest equals their count must be 1 to n. Wins of 1, 2 and 4 would
  // give a largest of 4 against a count of 3.
  EXPECT_EQ(*won.rbegin(), static_cast<int64_t>(won.size())) << "versions 1 to n, none skipped";
  for (int c = 0; c < kClients; ++c) {
    const std::string key = "C" + std::to_string(c);
    // A client that lost every round must have left no trace in the account.
    if (lastAccepted[c] < 0) {
      EXPECT_FALSE(end.body["data"].contains(key)) << key;
    } else {
      EXPECT_EQ(end.body["data"].value(key, ""), std::to_string(lastAccepted[c])) << key;
    }
  }
}

// Clients write through both instances; one is killed mid-load. Its clients move to the other,
// which goes on answering all along; every accepted write is in the database afterwards (a write
// the killed instance committed without answering may be there too).
TEST_F(MultiInstanceFiles, KillingOneInstanceMidLoadLosesNoAcceptedWrite) {
  constexpr int kClients = 20;
  std::vector<std::string> tickets;
  for (int c = 0; c < kClients; ++c)
    tickets.push_back(Login(c % 2, "device-k" + std::to_string(c)));
  std::atomic<bool> killed{false}, stop{false};
  std::atomic<int> survivorFailures{0}, cutOff{0};
  // One list per client, filled only by that client's thread and read after the join, so no lock
  // is needed.
  std::vector<std::vector<int>> accepted(kClients);
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      int instance = c % 2;
      for (int round = 0; !stop; ++round) {
        // Each round writes its own key without an expected version, so sending it again after a
        // failover is harmless even if the first attempt was committed.
        const Answer write = Send(instance, "POST", "/v1/player/data",
                                  {{"data", {{"R" + std::to_string(round), "done"}}}}, tickets[c]);
        if (write.status == 200) {
          accepted[c].push_back(round);
        } else if (instance == 1) {
          // Covers the clients that began on the surviving instance and those that moved to it.
          ++survivorFailures;
        } else if (killed) {
          // As a proxy fails over: the same write again on the other instance.
          ++cutOff;
          instance = 1;
          // Cancels the loop's increment, so the same key is sent again.
          --round;
        }
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ::kill(instances_[0]->pid(), SIGKILL);
  // Set after the signal, so a request may fail just before this is visible. That round is not
  // recorded as accepted, and the client carries on with the next one.
  killed = true;
  // Gives the moved clients time to load the surviving instance.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  stop = true;
  for (auto& t : clients) t.join();

  EXPECT_GT(cutOff.load(), 0) << "the kill came after the load";
  EXPECT_EQ(survivorFailures.load(), 0);
  for (int c = 0; c < kClients; ++c) {
    // Even-numbered clients got their tickets from the killed instance, so these reads also show
    // that tickets outlive the process that issued them.
    const Answer read = Send(1, "GET", "/v1/player/data", nullptr, tickets[c]);
    ASSERT_EQ(read.status, 200);
    EXPECT_GT(accepted[c].size(), 1U) << "client " << c;
    // Only acknowledged rounds are required; extra keys in the account are no error.
    for (int round : accepted[c]) {
      EXPECT_TRUE(read.body["data"].contains("R" + std::to_string(round)))
          << "client " << c << " lost its accepted write " << round;
    }
  }
}

}  // namespace
}  // namespace lanehold::test
