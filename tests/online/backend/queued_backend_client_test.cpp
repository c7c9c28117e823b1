/*
 * Tests the client's queue against an in-memory backend: calls are worked off in the background
 * and their answers wait until Pump delivers them. A test therefore makes its calls, settles the
 * client and then looks at what the callbacks stored. The cases cover renewing an expired session,
 * passing on errors, dropping undelivered answers and rejecting numbers that do not fit. The
 * fake's call list and accounts show what reached the backend.
 */
#include "online/backend/queued_backend_client.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "online/fake_backend_transport.hpp"

namespace lanehold {

namespace {

using lanehold::BackendError;
using lanehold::BackendLogin;
using lanehold::BackendPlayerData;
using lanehold::QueuedBackendClient;
using lanehold::test::FakeBackendTransport;
using lanehold::test::TransportRef;

class QueuedBackendClientTest : public ::testing::Test {
 protected:
  // Declared before the client so that it is destroyed after it; the client owns just a
  // TransportRef that points here.
  FakeBackendTransport fake;
  std::unique_ptr<QueuedBackendClient> client =
      std::make_unique<QueuedBackendClient>(std::make_unique<TransportRef>(fake));

  // WaitIdle must come first, or Pump could run before the answer has arrived.
  void Settle() {
    client->WaitIdle();
    client->Pump();
  }
  // Creates the account on first use. Null callbacks are accepted, so a test that needs no answer
  // can leave them out.
  void Login() {
    client->LoginWithCustomId("dev", true, nullptr, nullptr);
    Settle();
  }
};

TEST_F(QueuedBackendClientTest, CallbacksRunOnlyInPump) {
  std::optional<int64_t> answer;
  client->GetServerTime([&](const int64_t& ms) { answer = ms; }, nullptr);
  // The answer is ready after this, yet its callback has not run.
  client->WaitIdle();
  EXPECT_FALSE(answer.has_value()) << "answered before Pump";
  client->Pump();
  EXPECT_EQ(answer, fake.unixMillis);
}

TEST_F(QueuedBackendClientTest, ExpiredSessionLogsInAgainOnceAndRetries) {
  Login();
  // Without an expected version the write is unconditional, and it takes the account from version
  // 0 to 1.
  client->UpdateUserData({{"GDT", "{}"}}, std::nullopt, nullptr, nullptr);
  Settle();
  fake.ExpireTickets();

  std::optional<BackendPlayerData> data;
  std::optional<BackendError> error;
  client->GetUserData([&](const BackendPlayerData& d) { data = d; },
                      [&](const BackendError& e) { error = e; });
  Settle();
  ASSERT_TRUE(data.has_value()) << error->code;
  EXPECT_EQ(data->data.at("GDT"), "{}");
  EXPECT_EQ(data->version, 1);
  // The old ticket makes the first read fail with 401, the client logs in again and repeats the
  // read. That gives two reads, and two logins counting the one at the start.
  EXPECT_EQ(fake.CountCalls("POST /v1/login"), 2);
  EXPECT_EQ(fake.CountCalls("GET /v1/player/data"), 2);
}

TEST_F(QueuedBackendClientTest, WithoutLoginAPlayerCallFailsWith401) {
  std::optional<BackendError> error;
  client->GetUserData(nullptr, [&](const BackendError& e) { error = e; });
  Settle();
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->httpStatus, 401);
  EXPECT_EQ(error->code, "invalid_ticket");
  // With no earlier login there is nothing to repeat, so the 401 goes straight to the caller.
  EXPECT_EQ(fake.CountCalls("POST /v1/login"), 0);
}

TEST_F(QueuedBackendClientTest, ErrorsCarryStatusAndCode) {
  struct Case {
    bool down;
    bool create;
    int status;
    std::string code;
  };
  for (const Case& c :
       {Case{true, true, 0, "unreachable"}, Case{false, false, 404, "account_not_found"}}) {
    // The fake refuses the first case before it creates an account, so "nobody" is still unknown
    // in the second, where creation is not allowed.
    fake.down = c.down;
    std::optional<BackendError> error;
    bool done = false;
    client->LoginWithCustomId(
        "nobody", c.create, [&](const BackendLogin&) { done = true; },
        [&](const BackendError& e) { error = e; });
    Settle();
    EXPECT_FALSE(done);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->httpStatus, c.status);
    EXPECT_EQ(error->code, c.code);
  }
}

TEST_F(QueuedBackendClientTest, VersionConflictIsReported) {
  Login();
  // Version 0 matches the new account, and the write raises it to 1. The second write expects 0
  // again and is refused, so "a" stays.
  client->UpdateUserData({{"GDT", "a"}}, 0, nullptr, nullptr);
  Settle();
  std::optional<BackendError> error;
  client->UpdateUserData({{"GDT", "b"}}, 0, nullptr, [&](const BackendError& e) { error = e; });
  Settle();
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->httpStatus, 409);
  EXPECT_EQ(error->code, "version_conflict");
  EXPECT_EQ(fake.accounts.at("dev").data.at("GDT"), "a");
}

TEST_F(QueuedBackendClientTest, AnswersNotPumpedBeforeDestructionNeverRun) {
  bool ran = false;
  client->GetServerTime([&](const int64_t&) { ran = true; },
                        [&](const BackendError&) { ran = true; });
  client->WaitIdle();
  // The callbacks hold references to the caller's variables, so an answer left in the queue must
  // be dropped with the client and not run during its destruction.
  client.reset();
  EXPECT_FALSE(ran);
}

TEST_F(QueuedBackendClientTest, LeaderboardEntriesAreParsed) {
  Login();
  // No settling is needed before the next call: the queue keeps the order, so the leaderboard
  // request finds the new value.
  client->UpdateStatistics({{"KilledEnemies", 7}}, nullptr, nullptr);
  std::vector<lanehold::BackendLeaderboardEntry> top;
  client->GetLeaderboard(
      "KilledEnemies", 0, 10,
      [&](const std::vector<lanehold::BackendLeaderboardEntry>& e) { top = e; }, nullptr);
  Settle();
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].position, 0);
  EXPECT_EQ(top[0].playerId, "P1");
  EXPECT_EQ(top[0].value, 7);
}

// Answers every request with one fixed body, as a broken or hostile server might.
class CannedTransport final : public lanehold::BackendTransport {
 public:
  explicit CannedTransport(std::string body) : body_(std::move(body)) {}
  lanehold::TransportResponse Send(const lanehold::TransportRequest&) override {
    // Status 200 makes the request itself a success, which leaves the body as the one thing that
    // can fail.
    return lanehold::TransportResponse{200, body_, {}, {}};
  }

 private:
  std::string body_;
};

TEST(QueuedBackendClientAnswers, NumbersThatDoNotFitMakeTheAnswerUnreadable) {
  struct Case {
    std::string body;
    bool leaderboard;
  };
  // The times are too large for a signed 64-bit integer or not whole; 18446744073709551615 is 2^64
  // - 1. The position 4294967296 is 2^32, which would turn into a plausible 0 if it were cut to 32
  // bits.
  for (const Case& c : {
           Case{R"({"unixMillis":1e300,"iso8601":"x"})", false},
           Case{R"({"unixMillis":18446744073709551615,"iso8601":"x"})", false},
           Case{R"({"unixMillis":1.5,"iso8601":"x"})", false},
           Case{R"({"entries":[{"position":1e30,"playerId":"P","value":1}]})", true},
           Case{R"({"entries":[{"position":4294967296,"playerId":"P","value":1}]})", true},
       }) {
    SCOPED_TRACE(c.body);
    QueuedBackendClient client(std::make_unique<CannedTransport>(c.body));
    std::optional<BackendError> error;
    bool done = false;
    if (c.leaderboard) {
      client.GetLeaderboard(
          "KilledEnemies", 0, 10,
          [&](const std::vector<lanehold::BackendLeaderboardEntry>&) { done = true; },
          [&](const BackendError& e) { error = e; });
    } else {
      client.GetServerTime([&](const int64_t&) { done = true; },
                           [&](const BackendError& e) { error = e; });
    }
    client.WaitIdle();
    client.Pump();
    EXPECT_FALSE(done);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, "bad_answer");
  }
}

}  // namespace

}  // namespace lanehold
