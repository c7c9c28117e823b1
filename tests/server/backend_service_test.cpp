/*
 * Passes requests straight to the service's Handle and checks the status, the error code and what
 * was stored. Fixture tests run on a new SQLite store and again on a PostgreSQL one, while the
 * others use an in-memory database or call the validation functions directly. Time is a number the
 * test moves, so expiry, flood limits, growth limits and lockouts are hit to the millisecond
 * without waiting. A typical test logs in first, sends the returned ticket with later requests,
 * and after a refusal reads the data back to show that nothing changed.
 */
#include "server/backend_service.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "server/request_validation.hpp"
#include "server/scratch_store.hpp"

namespace lanehold {

namespace server {
namespace {

using nlohmann::json;

// Both values are in milliseconds. A fixed start makes expiry times exact, and kDay is also the
// ticket lifetime the tests expect from the default options.
constexpr int64_t kStart = 1'800'000'000'000;
constexpr int64_t kDay = 24LL * 3600 * 1000;

using test::ScratchStore;
using test::StoreKind;

// A service on a fresh store of each kind with a clock the test moves.
class BackendServiceTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  explicit BackendServiceTest(BackendServiceOptions options = {}) : options_(std::move(options)) {
    // The clock reads now_ through the fixture at each call, so assigning now_ moves the service's
    // time without rebuilding it.
    options_.nowUnixMillis = [this] { return now_; };
    if (options_.adminKey.empty()) options_.adminKey = "admin-secret";
  }
  void SetUp() override {
    store_ = std::make_unique<ScratchStore>(GetParam());
    // The skip returns from SetUp before the service exists. GoogleTest then does not run the test
    // body, so the null service_ is not used.
    if (!store_->available()) GTEST_SKIP() << "no scratch PostgreSQL cluster (LANEHOLD_PG_SCRATCH)";
    service_ = std::make_unique<BackendService>(store_->Open(), options_);
  }

  // Sends one request from a fixed address, so all calls of a test share one flood allowance. A
  // non-empty ticket replaces any authorization header in headers; with an empty ticket the
  // headers go out as given, which the tests of malformed tickets rely on.
  ServiceResponse Send(const std::string& method, const std::string& path,
                       const std::string& body = "", const std::string& ticket = "",
                       std::map<std::string, std::string> query = {},
                       std::map<std::string, std::string> headers = {}) {
    ServiceRequest request{method, path, std::move(query), std::move(headers), body, "10.0.0.1"};
    if (!ticket.empty()) request.headers["authorization"] = "Bearer " + ticket;
    return service_->Handle(request);
  }

  // Logs in (creating the account) and returns the answer's body.
  json Login(const std::string& customId) {
    auto r =
        Send("POST", "/v1/login", json{{"customId", customId}, {"createAccount", true}}.dump());
    // ASSERT macros need a function returning void, so this helper can only record the failure and
    // carry on.
    EXPECT_EQ(r.status, 200) << r.body;
    return json::parse(r.body);
  }

  static json Body(const ServiceResponse& r) { return json::parse(r.body); }

  // Members are destroyed in reverse order: the service goes first, then the store it was opened
  // on, and the clock value it reads last.
  int64_t now_ = kStart;
  BackendServiceOptions options_;
  std::unique_ptr<ScratchStore> store_;
  std::unique_ptr<BackendService> service_;
};

INSTANTIATE_TEST_SUITE_P(Stores, BackendServiceTest,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         test::StoreName);

TEST_P(BackendServiceTest, LoginCreatesOnceAndFindsTheAccountAgain) {
  // An unknown id with createAccount false must not leave an account behind; the login below still
  // reports the account as newly created.
  auto missing = Send("POST", "/v1/login", R"({"customId":"device-0001","createAccount":false})");
  EXPECT_EQ(missing.status, 404);
  EXPECT_EQ(Body(missing)["error"], "account_not_found");

  const json first = Login("device-0001");
  EXPECT_TRUE(first["newlyCreated"].get<bool>());
  EXPECT_EQ(first["expiresAtUnixMillis"], kStart + kDay);
  EXPECT_EQ(first["sessionTicket"].get<std::string>().size(), 64u);
  EXPECT_EQ(first["profile"]["displayName"], "");

  ASSERT_EQ(Send("POST", "/v1/player/display-name", R"({"displayName":"Kestrel"})",
                 first["sessionTicket"])
                .status,
            200);
  ASSERT_EQ(Send("POST", "/v1/player/statistics",
                 R"({"statistics":[{"name":"KilledEnemies","value":42}]})", first["sessionTicket"])
                .status,
            200);

  // Without createAccount an existing account is still found. The answer carries the stored name
  // and statistics, so the client needs no further read after login.
  auto again = Send("POST", "/v1/login", R"({"customId":"device-0001"})");
  ASSERT_EQ(again.status, 200);
  const json second = Body(again);
  EXPECT_FALSE(second["newlyCreated"].get<bool>());
  EXPECT_EQ(second["playerId"], first["playerId"]);
  EXPECT_NE(second["sessionTicket"], first["sessionTicket"]);
  EXPECT_EQ(second["profile"]["displayName"], "Kestrel");
  EXPECT_EQ(second["statistics"], json::parse(R"([{"name":"KilledEnemies","value":42}])"));
}

TEST_P(BackendServiceTest, TicketExpiresAtItsLifetimeAndAnExpiredWriteChangesNothing) {
  const std::string ticket = Login("device-0002")["sessionTicket"];
  // The last valid millisecond. The expiry is exclusive: at kStart + kDay itself the ticket is
  // refused.
  now_ = kStart + kDay - 1;
  EXPECT_EQ(Send("GET", "/v1/time", "", ticket).status, 200);
  now_ = kStart + kDay;
  auto refused = Send("POST", "/v1/player/data", R"({"data":{"GDT":"late"}})", ticket);
  EXPECT_EQ(refused.status, 401);
  EXPECT_EQ(Body(refused)["error"], "invalid_ticket");

  const std::string fresh = Login("device-0002")["sessionTicket"];
  const json data = Body(Send("GET", "/v1/player/data", "", fresh));
  // Version 0 means that no write was ever accepted, so the refused one left neither its value nor
  // a version step.
  EXPECT_EQ(data["version"], 0);
  EXPECT_TRUE(data["data"].empty());
}

TEST_P(BackendServiceTest, RefusesMissingMalformedAndForgedTickets) {
  const std::string real = Login("device-0003")["sessionTicket"];
  std::string forged = real;
  // Changes the first character to a different one whatever it was, which keeps the length and
  // shape of a real ticket but gives one that was not issued.
  forged[0] = forged[0] == 'a' ? 'b' : 'a';
  // In order: no header, no scheme, another scheme, a ticket one character short, a well-formed
  // unknown ticket, and SQL text. All get the same answer, so a caller cannot tell which part was
  // wrong.
  const std::vector<std::map<std::string, std::string>> headers = {
      {},
      {{"authorization", real}},
      {{"authorization", "Basic " + real}},
      {{"authorization", "Bearer " + real.substr(1)}},
      {{"authorization", "Bearer " + forged}},
      {{"authorization", "Bearer ' OR 1=1 --" + std::string(50, 'a')}},
  };
  for (const auto& h : headers) {
    auto r = Send("GET", "/v1/player/data", "", "", {}, h);
    EXPECT_EQ(r.status, 401) << (h.empty() ? "none" : h.begin()->second);
    EXPECT_EQ(Body(r)["error"], "invalid_ticket");
  }
}

TEST_P(BackendServiceTest, ARequestNamingAnotherPlayerIsForbidden) {
  const json me = Login("device-0004");
  const json other = Login("device-0005");
  const std::string ticket = me["sessionTicket"];
  // The ticket decides who the player is. A playerId in the query or body may repeat that player
  // but not name another, and the answer is 403 rather than 401 because the ticket itself is good.
  auto byQuery = Send("GET", "/v1/player/data", "", ticket, {{"playerId", other["playerId"]}});
  EXPECT_EQ(byQuery.status, 403);
  auto byBody =
      Send("POST", "/v1/player/data",
           json{{"playerId", other["playerId"]}, {"data", {{"GDT", "stolen"}}}}.dump(), ticket);
  EXPECT_EQ(byBody.status, 403);
  // Read with the other player's own ticket, version 0 shows that the refused write did not reach
  // that account.
  EXPECT_EQ(Body(Send("GET", "/v1/player/data", "", other["sessionTicket"]))["version"], 0);
  auto own = Send("GET", "/v1/player/data", "", ticket, {{"playerId", me["playerId"]}});
  EXPECT_EQ(own.status, 200);
}

TEST_P(BackendServiceTest, RefusesMalformedRequestsWithTheirCodes) {
  const std::string t = Login("device-0006")["sessionTicket"];
  struct Case {
    std::string method, path, body;
    std::map<std::string, std::string> query;
    int status;
    std::string error;
  };
  // A wrong type or number range gives invalid_request, while a bad string gets a code naming its
  // field. Some rows sit just past a limit: 26 characters in a name, where 25 pass below, and
  // 2147483648, one more than a signed 32-bit integer holds. The value 1.0 is refused although it
  // is whole, because JSON parses it as a floating-point number.
  const std::vector<Case> cases = {
      {"POST", "/v1/login", R"({"customId":"short"})", {}, 400, "invalid_custom_id"},
      {"POST",
       "/v1/login",
       json{{"customId", std::string(129, 'x')}}.dump(),
       {},
       400,
       "invalid_custom_id"},
      {"POST", "/v1/login", R"({"customId":"device\u0000zero"})", {}, 400, "invalid_custom_id"},
      {"POST", "/v1/login", R"({"customId":12345678})", {}, 400, "invalid_request"},
      {"POST",
       "/v1/login",
       R"({"customId":"device-1","createAccount":"yes"})",
       {},
       400,
       "invalid_request"},
      {"POST", "/v1/login", R"({"customId":)", {}, 400, "invalid_json"},
      {"POST", "/v1/login", R"(["customId"])", {}, 400, "invalid_json"},
      {"POST",
       "/v1/player/display-name",
       R"({"displayName":"abc"})",
       {},
       400,
       "invalid_display_name"},
      {"POST",
       "/v1/player/display-name",
       json{{"displayName", std::string(26, 'n')}}.dump(),
       {},
       400,
       "invalid_display_name"},
      {"POST",
       "/v1/player/display-name",
       R"({"displayName":"tab\there"})",
       {},
       400,
       "invalid_display_name"},
      {"POST", "/v1/player/data", R"({"data":{"GDT":5}})", {}, 400, "invalid_request"},
      {"POST", "/v1/player/data", R"({"data":{"":"x"}})", {}, 400, "invalid_key"},
      {"POST",
       "/v1/player/data",
       R"({"data":{"GDT":"x"},"expectedVersion":1.5})",
       {},
       400,
       "invalid_request"},
      {"POST",
       "/v1/player/avatar",
       json{{"avatarUrl", std::string(2049, 'a')}}.dump(),
       {},
       400,
       "invalid_avatar_url"},
      {"POST",
       "/v1/player/statistics",
       R"({"statistics":[{"name":"K","value":2147483648}]})",
       {},
       400,
       "invalid_request"},
      {"POST",
       "/v1/player/statistics",
       R"({"statistics":[{"name":"K","value":1.0}]})",
       {},
       400,
       "invalid_request"},
      {"POST",
       "/v1/player/statistics",
       R"({"statistics":[{"name":"","value":1}]})",
       {},
       400,
       "invalid_statistic_name"},
      {"GET", "/v1/leaderboard", "", {{"name", "K"}, {"max", "0"}}, 400, "invalid_request"},
      {"GET", "/v1/leaderboard", "", {{"name", "K"}, {"max", "101"}}, 400, "invalid_request"},
      {"GET", "/v1/leaderboard", "", {{"name", "K"}, {"start", "-1"}}, 400, "invalid_request"},
      {"GET", "/v1/leaderboard", "", {{"name", "K"}, {"start", "1x"}}, 400, "invalid_request"},
      {"GET", "/v1/leaderboard", "", {}, 400, "invalid_statistic_name"},
      {"GET", "/v1/nothing", "", {}, 404, "not_found"},
      {"DELETE", "/v1/player/data", "", {}, 405, "method_not_allowed"},
  };
  for (const auto& c : cases) {
    // The ticket goes with every row, so a row that needs one fails for its own fault and not with
    // 401.
    auto r = Send(c.method, c.path, c.body, t, c.query);
    EXPECT_EQ(r.status, c.status) << c.method << " " << c.path << " " << c.body;
    EXPECT_EQ(Body(r)["error"], c.error) << c.method << " " << c.path << " " << c.body;
  }
  // Limits count characters, not bytes: 25 two-byte letters are a valid name.
  std::string name;
  // Each letter takes two bytes, so the name is 50 bytes long but 25 characters.
  for (int i = 0; i < 25; ++i) name += "\xc3\xa9";
  EXPECT_EQ(Send("POST", "/v1/player/display-name", json{{"displayName", name}}.dump(), t).status,
            200);
}

TEST_P(BackendServiceTest, PlayerDataMergesKeysAndRefusesStaleVersions) {
  const std::string t = Login("device-0007")["sessionTicket"];
  auto write = [&](const json& body) { return Send("POST", "/v1/player/data", body.dump(), t); };
  EXPECT_EQ(Body(write({{"data", {{"GDT", "one"}, {"X", "x"}}}}))["version"], 1);
  // expectedVersion names the version the writer last saw. It matches the stored 1, so the write
  // passes and the version becomes 2.
  EXPECT_EQ(Body(write({{"data", {{"GDT", "two"}}}, {"expectedVersion", 1}}))["version"], 2);

  // The same expectation is now out of date. The conflict answer carries the current version, so a
  // client can read again and retry.
  auto stale = write({{"data", {{"GDT", "lost"}}}, {"expectedVersion", 1}});
  EXPECT_EQ(stale.status, 409);
  EXPECT_EQ(Body(stale)["error"], "version_conflict");
  EXPECT_EQ(Body(stale)["version"], 2);

  const json read = Body(Send("GET", "/v1/player/data", "", t));
  EXPECT_EQ(read["version"], 2);
  // X survives the second write, which did not name it, and the value from the stale write is
  // absent.
  EXPECT_EQ(read["data"], json::parse(R"({"GDT":"two","X":"x"})"));
}

class SmallBackendServiceTest : public BackendServiceTest {
 protected:
  // Limits low enough to reach with a handful of requests. The function is static because it runs
  // to build the base class argument, before the object exists.
  static BackendServiceOptions Small() {
    BackendServiceOptions o;
    o.maxBodyBytes = 2048;
    o.rateLimitRequests = 5;
    o.rateLimitWindow = std::chrono::seconds(10);
    return o;
  }
  SmallBackendServiceTest() : BackendServiceTest(Small()) {}
};

// GoogleTest ties an instantiation to one fixture class, so the derived fixture needs its own or
// its tests would not run.
INSTANTIATE_TEST_SUITE_P(Stores, SmallBackendServiceTest,
                         ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         test::StoreName);

TEST_P(SmallBackendServiceTest, OversizedBodiesAndOversizedStoredDataAreRefused) {
  const std::string t = Login("device-0008")["sessionTicket"];
  // One byte over the limit of 2048. Spaces alone are not JSON either, so the 413 shows that size
  // is checked before the body is parsed.
  auto huge = Send("POST", "/v1/player/data", std::string(2049, ' '), t);
  EXPECT_EQ(huge.status, 413);
  // Each write fits, but together they would pass the limit.
  const std::string half(1200, 'v');
  // The body limit also caps what a player has stored in total: 1200 and 1200 characters make
  // 2400, more than 2048, though either body alone passes.
  EXPECT_EQ(Send("POST", "/v1/player/data", json{{"data", {{"A", half}}}}.dump(), t).status, 200);
  auto grow = Send("POST", "/v1/player/data", json{{"data", {{"B", half}}}}.dump(), t);
  EXPECT_EQ(grow.status, 413);
  now_ += 20'000;  // past the flood window
  const json read = Body(Send("GET", "/v1/player/data", "", t));
  // The refused write neither raised the version nor added its key.
  EXPECT_EQ(read["version"], 1);
  EXPECT_EQ(read["data"].size(), 1u);
}

TEST_P(SmallBackendServiceTest, AFloodIsToldWhenToRetry) {
  // These requests carry no ticket and get 401, yet they use up the allowance, so flood control
  // comes before the ticket check.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Send("GET", "/v1/time").status, 401);
  now_ += 3'500;
  auto limited = Send("GET", "/v1/time");
  EXPECT_EQ(limited.status, 429);
  // 3.5 seconds into a 10 second window 6.5 remain, rounded up to 7 so that a client that waits as
  // told does not come back too early.
  EXPECT_EQ(limited.headers["Retry-After"], "7");
  // 3.5 and 6.5 seconds make exactly 10, and the allowance is open again; the 401 means that the
  // request got past the limiter.
  now_ += 6'500;
  EXPECT_EQ(Send("GET", "/v1/time").status, 401);
}

TEST(RateLimiterWindow, NoBurstOfTwiceTheAllowanceAtAWindowEdge) {
  BackendServiceOptions options;
  options.databasePath = ":memory:";
  options.rateLimitRequests = 600;
  options.rateLimitWindow = std::chrono::seconds(10);
  int64_t now = kStart;
  // The lambda refers to the local now, which is declared before the service and so outlives it.
  options.nowUnixMillis = [&now] { return now; };
  BackendService service(std::move(options));
  // Moves the clock to the given moment, sends the requests and counts those the limiter let
  // through. They carry no ticket, so being let through shows as 401, not 200.
  auto passed = [&](int64_t at, int tries) {
    now = at;
    int ok = 0;
    for (int i = 0; i < tries; ++i) {
      ServiceRequest r{"GET", "/v1/time", {}, {}, "", "192.0.2.7"};
      if (service.Handle(r).status != 429) ++ok;
    }
    return ok;
  };
  // One request opens the window; a flood follows just before its end and just after.
  ASSERT_EQ(passed(kStart, 1), 1);
  // The opening request already used one of the 600, which leaves 599.
  const int before = passed(kStart + 9'750, 1'000);
  // A counter that restarted at 10 seconds would let another 600 through here, 1,199 within half a
  // second. At 600 per 10 seconds, half a second returns about 30, hence the bound of 630.
  const int after = passed(kStart + 10'250, 1'000);
  EXPECT_EQ(before, 599);
  EXPECT_LE(before + after, 630) << "within half a second";
  // Spread out, the allowance comes back at its rate, not all at once.
  EXPECT_LE(passed(kStart + 15'250, 1'000), 320);
  // Five seconds return about 300, hence the bound of 320 above. Almost 25 quiet seconds bring
  // back the full 600 but no more, so unused allowance does not pile up.
  EXPECT_EQ(passed(kStart + 40'000, 1'000), 600);
}

TEST_P(BackendServiceTest, LeaderboardRanksByValueThenByWhoReachedItFirst) {
  struct Player {
    std::string ticket, id;
  };
  // The fourth player never sends a value: it reads the boards and later stands for a player
  // without a rank.
  std::vector<Player> p;
  for (const char* id : {"player-aa", "player-bb", "player-cc", "player-dd"}) {
    const json l = Login(id);
    p.push_back({l["sessionTicket"], l["playerId"]});
  }
  auto send = [&](const Player& who, int value) {
    const json body = {{"statistics", {{{"name", "KilledEnemies"}, {"value", value}}}}};
    // ASSERT in a lambda only leaves the lambda, so the test itself goes on after a failure here.
    ASSERT_EQ(Send("POST", "/v1/player/statistics", body.dump(), who.ticket).status, 200);
  };
  send(p[0], 50);
  send(p[1], 80);
  send(p[2], 50);
  send(p[0], 50);  // unchanged: keeps its earlier place among the 50s
  auto ids = [&](const ServiceResponse& r) {
    std::vector<std::string> out;
    const json body = Body(r);
    for (const auto& e : body["entries"]) out.push_back(e["playerId"]);
    return out;
  };
  const std::map<std::string, std::string> all = {{"name", "KilledEnemies"}};
  auto top = Send("GET", "/v1/leaderboard", "", p[3].ticket, all);
  EXPECT_EQ(ids(top), (std::vector<std::string>{p[1].id, p[0].id, p[2].id}));
  // Positions count from zero, so the third entry has position 2.
  EXPECT_EQ(Body(top)["entries"][2]["position"], 2);
  EXPECT_EQ(Body(top)["entries"][0]["value"], 80);

  // start is a zero-based offset into the ranking: 1 skips the 80, and one entry from there is the
  // earlier of the two 50s.
  auto page = Send("GET", "/v1/leaderboard", "", p[3].ticket,
                   {{"name", "KilledEnemies"}, {"start", "1"}, {"max", "1"}});
  EXPECT_EQ(ids(page), std::vector<std::string>{p[0].id});

  // With room for one entry the caller gets only its own, and the position is still its place on
  // the whole board, not within the answer.
  auto around = Send("GET", "/v1/leaderboard/around", "", p[2].ticket,
                     {{"name", "KilledEnemies"}, {"max", "1"}});
  ASSERT_EQ(Body(around)["entries"].size(), 1u);
  EXPECT_EQ(Body(around)["entries"][0]["position"], 2);
  EXPECT_EQ(Body(around)["entries"][0]["playerId"], p[2].id);
  // Three entries put the caller in the middle with one neighbour on each side.
  auto centred = Send("GET", "/v1/leaderboard/around", "", p[0].ticket,
                      {{"name", "KilledEnemies"}, {"max", "3"}});
  EXPECT_EQ(ids(centred), (std::vector<std::string>{p[1].id, p[0].id, p[2].id}));
  // Having no value is not an error: the answer is 200 with an empty list.
  auto none = Send("GET", "/v1/leaderboard/around", "", p[3].ticket, all);
  EXPECT_EQ(none.status, 200);
  EXPECT_TRUE(Body(none)["entries"].empty());

  send(p[2], 90);  // a new value takes a new place
  EXPECT_EQ(ids(Send("GET", "/v1/leaderboard", "", p[3].ticket, all)),
            (std::vector<std::string>{p[2].id, p[1].id, p[0].id}));
}

TEST_P(BackendServiceTest, ABodyWithARawNulIsNotJson) {
  const std::string t = Login("device-0011")["sessionTicket"];
  // The NUL is appended as a single character because a string literal would be cut off there. A
  // parser that took it as the end of input would accept the first object and store BEFORE.
  const std::string body =
      std::string(R"({"data":{"BEFORE":"1"}})") + '\0' + R"({"data":{"AFTER":"2"}})";
  auto r = Send("POST", "/v1/player/data", body, t);
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(Body(r)["error"], "invalid_json");
  EXPECT_TRUE(Body(Send("GET", "/v1/player/data", "", t))["data"].empty());
}

TEST_P(BackendServiceTest, TheBearerSchemeIsMatchedWithoutRegardToCase) {
  const std::string t = Login("device-0012")["sessionTicket"];
  // The last spelling also has two spaces, so extra spaces before the ticket are accepted.
  for (const std::string scheme : {"Bearer ", "bearer ", "BEARER ", "bEaReR  "}) {
    EXPECT_EQ(Send("GET", "/v1/time", "", "", {}, {{"authorization", scheme + t}}).status, 200)
        << scheme;
  }
  // Without a space the scheme runs into the ticket and is not recognised.
  EXPECT_EQ(Send("GET", "/v1/time", "", "", {}, {{"authorization", "Bearer" + t}}).status, 401);
}

TEST_P(BackendServiceTest, AnAccountKeepsOnlyItsNewestTicketsAndLogoutRetiresOne) {
  std::vector<std::string> tickets;
  // The clock stands still during these logins, so the tickets share one issue time and which is
  // oldest cannot be told from that time alone.
  for (int i = 0; i < 6; ++i) tickets.push_back(Login("device-0013")["sessionTicket"]);
  // Five live tickets: the sixth login retired the first.
  EXPECT_EQ(Send("GET", "/v1/time", "", tickets[0]).status, 401);
  for (int i = 1; i < 6; ++i) EXPECT_EQ(Send("GET", "/v1/time", "", tickets[i]).status, 200) << i;
  // Another account's logins retire nothing of this one.
  for (int i = 0; i < 6; ++i) Login("device-0014");
  // This is now the oldest live ticket of its account, the first to go if the limit were counted
  // across accounts.
  EXPECT_EQ(Send("GET", "/v1/time", "", tickets[1]).status, 200);

  auto out = Send("POST", "/v1/logout", "{}", tickets[5]);
  EXPECT_EQ(out.status, 200) << out.body;
  EXPECT_EQ(Send("GET", "/v1/time", "", tickets[5]).status, 401);
  // Logout needs a live ticket itself, so repeating it with the retired one is refused like any
  // other request.
  EXPECT_EQ(Send("POST", "/v1/logout", "{}", tickets[5]).status, 401);
  EXPECT_EQ(Send("GET", "/v1/time", "", tickets[4]).status, 200);
}

TEST_P(BackendServiceTest, DisplayNamesNeedAVisibleCharacterAndNoDirectionControls) {
  const std::string t = Login("device-0015")["sessionTicket"];
  struct Case {
    std::string name;
    bool accepted;
  };
  // Each refused row has at least four characters, one more than the "abc" refused as a name
  // earlier, so shortness is not what is tested. Some literals are split after an escape on
  // purpose: a following a to f would be read as more hex digits, so joining "\xae" and "fdp.exe"
  // would change the text.
  const std::vector<Case> cases = {
      {"Warden Ash", true},
      {"\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 abc", true},  // Arabic letters need no override
      {"\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7 ok",
       true},  // a joined emoji keeps its joiners
      {"abc\xe2\x80\xae"
       "fdp.exe",
       false},  // U+202E right-to-left override
      {"\xe2\x80\xaa"
       "abcd",
       false},                      // U+202A embedding
      {"abcd\xe2\x81\xa6", false},  // U+2066 isolate
      {"ab\xe2\x80\x8f"
       "cd",
       false},  // U+200F right-to-left mark
      {"ab\xd8\x9c"
       "cd",
       false},                                                      // U+061C Arabic letter mark
      {"      ", false},                                            // spaces only
      {"\xe2\x80\x8b\xe2\x80\x8c\xe2\x80\x8d\xe2\x81\xa0", false},  // zero-width only
      {" \xef\xbb\xbf \xc2\xa0 \xe3\x80\x80", false},  // BOM, no-break and ideographic spaces
      {"\xc2\xad\xc2\xad\xc2\xad\xc2\xad", false},     // soft hyphens
  };
  for (const auto& c : cases) {
    auto r = Send("POST", "/v1/player/display-name", json{{"displayName", c.name}}.dump(), t);
    EXPECT_EQ(r.status, c.accepted ? 200 : 400) << c.name;
    if (!c.accepted) {
      EXPECT_EQ(Body(r)["error"], "invalid_display_name") << c.name;
    }
  }
}

TEST_P(BackendServiceTest, AvatarLinksAreHttpsWithAHostOrTheGamesProfileObject) {
  const std::string t = Login("device-0016")["sessionTicket"];
  struct Case {
    std::string url;
    bool accepted;
  };
  // The scheme may be in upper case, but a host must follow the two slashes: a user part or a port
  // alone does not count as one. Text that is not a link has to parse completely as a JSON object,
  // so the cut-off object and the array are refused. The last row has a valid form and fails on
  // length alone.
  const std::vector<Case> cases = {
      {"https://cdn.example.org/a/b.png?s=64#x", true},
      {"HTTPS://cdn.example.org:8443/a.png", true},
      {"{}", true},  // the profile object the game stores here
      {R"({"frame":3})", true},
      {"", true},  // clears the link
      {"javascript:alert(1)", false},
      {"http://cdn.example.org/a.png", false},
      {"data:image/png;base64,AAAA", false},
      {"//cdn.example.org/a.png", false},
      {"https:/cdn.example.org/a.png", false},
      {"https:///a.png", false},
      {"https://user@/a.png", false},
      {"https://:443/a.png", false},
      {"{\"frame\":", false},
      {"[]", false},
      {"https://cdn.example.org/" + std::string(2048, 'a'), false},
  };
  for (const auto& c : cases) {
    auto r = Send("POST", "/v1/player/avatar", json{{"avatarUrl", c.url}}.dump(), t);
    EXPECT_EQ(r.status, c.accepted ? 200 : 400) << c.url;
    if (!c.accepted) {
      EXPECT_EQ(Body(r)["error"], "invalid_avatar_url") << c.url;
    }
  }
}

TEST_P(BackendServiceTest, OneRequestCarriesALimitedNumberOfKeysAndStatistics) {
  const std::string t = Login("device-0017")["sessionTicket"];
  // The keys are numbered so that they differ; repeated names would collapse into one entry of the
  // object and not reach the limit.
  auto data = [](int keys) {
    json d = json::object();
    for (int i = 0; i < keys; ++i) d["K" + std::to_string(i)] = "v";
    return json{{"data", d}}.dump();
  };
  auto statistics = [](int count) {
    json list = json::array();
    for (int i = 0; i < count; ++i)
      list.push_back({{"name", "S" + std::to_string(i)}, {"value", 1}});
    return json{{"statistics", list}}.dump();
  };
  EXPECT_EQ(Send("POST", "/v1/player/data", data(32), t).status, 200);
  auto keys = Send("POST", "/v1/player/data", data(33), t);
  EXPECT_EQ(keys.status, 400);
  EXPECT_EQ(Body(keys)["error"], "too_many_keys");
  // Still the version of the first write, so a request with 33 keys is refused as a whole and not
  // cut down to the 32 allowed.
  EXPECT_EQ(Body(Send("GET", "/v1/player/data", "", t))["version"], 1);

  EXPECT_EQ(Send("POST", "/v1/player/statistics", statistics(16), t).status, 200);
  auto stats = Send("POST", "/v1/player/statistics", statistics(17), t);
  EXPECT_EQ(stats.status, 400);
  EXPECT_EQ(Body(stats)["error"], "too_many_statistics");
}

TEST_P(BackendServiceTest, TheKillCountNeverFallsAndGrowsNoFasterThanTheGameAllows) {
  // Not const, because the test moves on by a day and then needs a new ticket.
  std::string t = Login("device-0018")["sessionTicket"];
  auto send = [&](const std::string& name, int64_t value) {
    return Send("POST", "/v1/player/statistics",
                json{{"statistics", {{{"name", name}, {"value", value}}}}}.dump(), t);
  };
  // Reads the value back through a new login, which also issues a ticket. An account keeps five,
  // so the fifth call of this would retire the first t.
  auto stored = [&] { return Login("device-0018")["statistics"][0]["value"].get<int64_t>(); };
  // A first value is taken as it is: the game may have played offline for long.
  ASSERT_EQ(send("KilledEnemies", 1'000'000).status, 200);
  // 50 kills a second of server time since the last accepted value, plus a minute's grace.
  now_ += 10'000;
  // 10 seconds passed plus 60 of grace make 70, times 50 is 3,500, and a growth of exactly that
  // much is accepted.
  EXPECT_EQ(send("KilledEnemies", 1'000'000 + 50 * 70).status, 200);
  now_ += 10'000;
  // Counting starts afresh from the value just accepted: another 10 seconds allow 3,500 more, and
  // this asks for one too many.
  auto fast = send("KilledEnemies", 1'003'500 + 50 * 70 + 1);
  EXPECT_EQ(fast.status, 400);
  EXPECT_EQ(Body(fast)["error"], "statistic_too_fast");
  // A refused value is dropped, not trimmed to the allowed maximum.
  EXPECT_EQ(stored(), 1'003'500);
  auto down = send("KilledEnemies", 1'003'499);
  EXPECT_EQ(down.status, 400);
  EXPECT_EQ(Body(down)["error"], "statistic_decreased");
  // An equal value is no decrease, so a client may send its last count again.
  EXPECT_EQ(send("KilledEnemies", 1'003'500).status, 200);  // the same value again
  EXPECT_EQ(stored(), 1'003'500);
  // A day away allows a day of play.
  now_ += kDay;
  // The day that passed equals the ticket lifetime, so the old ticket has expired.
  t = Login("device-0018")["sessionTicket"];
  EXPECT_EQ(send("KilledEnemies", 1'003'500 + 50 * 86'400).status, 200);
  // Other statistics keep what they are given.
  EXPECT_EQ(send("Point", 900).status, 200);
  // A fall from 900 to 10 is accepted here, so the limits above depend on the statistic's name.
  EXPECT_EQ(send("Point", 10).status, 200);
}

TEST_P(BackendServiceTest, WrongAdministratorKeysLockTheAddressOutForAWhile) {
  const std::string body = R"({"key":"VER","value":"7"})";
  // Builds the request itself because Send fixes the client address, and the lockout is counted by
  // address.
  auto put = [&](const std::string& key, const std::string& from) {
    ServiceRequest request{"PUT", "/v1/admin/title-data", {}, {{"x-admin-key", key}}, body, from};
    return service_->Handle(request);
  };
  for (int i = 0; i < 5; ++i) EXPECT_EQ(put("guess-" + std::to_string(i), "10.0.0.9").status, 403);
  // After five wrong keys even the right one is refused, so a guess that hits during the lockout
  // cannot be recognised.
  auto locked = put("admin-secret", "10.0.0.9");
  EXPECT_EQ(locked.status, 429);
  EXPECT_EQ(Body(locked)["error"], "admin_locked");
  EXPECT_EQ(locked.headers["Retry-After"], "900");
  EXPECT_EQ(put("admin-secret", "10.0.0.8").status, 200);  // only that address
  now_ += 899'000;
  EXPECT_EQ(put("admin-secret", "10.0.0.9").status, 429);
  // This completes the 900 seconds since the lockout. The try at 899 seconds did not prolong it.
  now_ += 1'000;
  EXPECT_EQ(put("admin-secret", "10.0.0.9").status, 200);
}

TEST_P(BackendServiceTest, AdminTitleDataNeedsTheRightKey) {
  const std::string t = Login("device-0009")["sessionTicket"];
  const std::string body = R"({"key":"VER","value":"7"})";
  EXPECT_EQ(Send("PUT", "/v1/admin/title-data", body).status, 403);
  // The key differs only in the case of its last letter, so the comparison has to be exact.
  EXPECT_EQ(
      Send("PUT", "/v1/admin/title-data", body, "", {}, {{"x-admin-key", "admin-secreT"}}).status,
      403);
  EXPECT_EQ(
      Send("PUT", "/v1/admin/title-data", body, "", {}, {{"x-admin-key", "admin-secret"}}).status,
      200);
  // Reading title data takes an ordinary player ticket; only writing needs the administrator key.
  EXPECT_EQ(Body(Send("GET", "/v1/title-data", "", t))["data"], json::parse(R"({"VER":"7"})"));
  EXPECT_EQ(service_->GetTitleData("VER"), "7");
}

TEST(BackendServiceNoAdminKey, AdminWritesAreRefusedWhateverTheHeader) {
  // No administrator key is set in these options, so no header value may open the endpoint, and
  // the loopback address gets no exception.
  BackendServiceOptions options;
  options.databasePath = ":memory:";
  BackendService service(options);
  for (const std::string key : {"", "anything"}) {
    ServiceRequest request{"PUT",
                           "/v1/admin/title-data",
                           {},
                           {{"x-admin-key", key}},
                           R"({"key":"VER","value":"1"})",
                           "127.0.0.1"};
    EXPECT_EQ(service.Handle(request).status, 403);
  }
  EXPECT_EQ(service.GetTitleData("VER"), "");
}

TEST_P(BackendServiceTest, ServerTimeIsTheInjectedClock) {
  const std::string t = Login("device-0010")["sessionTicket"];
  // This moment is about 23 days before kStart, so the ticket from the login above has not
  // expired. The 7 milliseconds check that the text form pads them to three digits.
  now_ = 1'797'980'400'007;  // 2026-12-22 23:00:00.007 UTC
  const json time = Body(Send("GET", "/v1/time", "", t));
  EXPECT_EQ(time["unixMillis"], now_);
  EXPECT_EQ(time["iso8601"], "2026-12-22T23:00:00.007Z");
}

TEST(RequestValidation, PrintableTextIsWellFormedUtf8WithoutControls) {
  struct Case {
    std::string text;
    bool printable;
  };
  // Quotes, semicolons and a written-out %00 are ordinary text and pass; the check looks at
  // decoded characters, not at what they might mean elsewhere. The row with a real NUL gives its
  // length, since a string built from the bare literal would end after the a.
  const std::vector<Case> cases = {
      {"plain ' \" ; -- %00", true},
      {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", true},  // é € and an emoji
      {std::string("a\0b", 3), false},
      {"line\nbreak", false},
      {"\x7f", false},
      {"\xc2\x85", false},          // C1 control
      {"\xc0\xaf", false},          // overlong
      {"\xed\xa0\x80", false},      // surrogate
      {"\xe2\x82", false},          // truncated
      {"\xf4\x90\x80\x80", false},  // past U+10FFFF
      {"\xff", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(request_validation::IsPrintable(c.text), c.printable) << c.text;
  }
  // Two bytes and three bytes make five, but the count is of code points.
  EXPECT_EQ(request_validation::CharacterCount("\xc3\xa9\xe2\x82\xac"), 2u);
}

}  // namespace
}  // namespace server

}  // namespace lanehold
