/*
 * Runs a server process on a loopback port and checks the status codes, headers and JSON it
 * answers over HTTP. A test first runs whatever one-shot server commands it needs on the fixture's
 * database path, then calls Start, which launches the process on that path and connects a client
 * to it. Request and Login go through that client, so they need Start to have run. The ticket in a
 * login answer is handed back to Request, which sends it as the bearer token of later calls.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "common/temp_dir.hpp"
#include "server/server_process.hpp"

namespace lanehold {

namespace test {
namespace {

using nlohmann::json;

// Letters, digits, '-', '_' and '.' pass through and every other byte becomes '%' and two
// upper-case hex digits, so "a'b" turns into "a%27b". The loop variable is unsigned because
// std::isalnum is undefined for negative values, and a sign-extended byte would print as more than
// two digits.
std::string PercentEncode(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
      out.push_back(static_cast<char>(c));
    } else {
      // Exactly enough for '%', two digits and the terminating null, as c is at most 255.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

// One real server on a fresh database, and a client for it.
class LaneholdServerFiles : public ::testing::Test {
 protected:
  // Port 0 lets the system pick a free port, so the client can only be built after the server
  // object, from the host and port it reports. The extra arguments come after the fixed ones.
  void Start(const std::vector<std::string>& extra = {}, const std::vector<std::string>& env = {}) {
    std::vector<std::string> args = {"--listen", "127.0.0.1:0", "--db", db_.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    server_ = std::make_unique<ServerProcess>(args, env);
    client_ = std::make_unique<httplib::Client>(server_->host(), server_->port());
    client_->set_url_encode(false);  // the tests encode their queries themselves
  }

  // The status stays 0 when no HTTP response arrived.
  struct Answer {
    int status = 0;
    json body;
    httplib::Headers headers;
  };

  // Any method other than GET and POST is sent as PUT. A null body goes out as empty text, and an
  // empty ticket leaves the Authorization header out, which is how the tests make unauthenticated
  // calls.
  Answer Request(const std::string& method, const std::string& path, const json& body = nullptr,
                 const std::string& ticket = "", httplib::Headers headers = {}) {
    if (!ticket.empty()) headers.emplace("Authorization", "Bearer " + ticket);
    httplib::Result r{nullptr, httplib::Error::Unknown};
    const std::string text = body.is_null() ? "" : body.dump();
    if (method == "GET") {
      r = client_->Get(path, headers);
    } else if (method == "POST") {
      r = client_->Post(path, headers, text, "application/json");
    } else {
      r = client_->Put(path, headers, text, "application/json");
    }
    // Only a transport error lands here; a 4xx or 5xx is still a response. The failure is recorded
    // without ending the test, and the caller gets status 0.
    if (!r) {
      ADD_FAILURE() << method << " " << path << ": " << httplib::to_string(r.error());
      return {};
    }
    // With exceptions turned off, a body that is not JSON gives a discarded value instead of
    // throwing here.
    return Answer{r->status, json::parse(r->body, nullptr, false), r->headers};
  }

  // Passing create as false shows that an account already exists, since the login must then
  // succeed without making one. A wrong status is recorded but the body is still returned.
  json Login(const std::string& customId, bool create = true) {
    auto a = Request("POST", "/v1/login", {{"customId", customId}, {"createAccount", create}});
    EXPECT_EQ(a.status, 200) << a.body;
    return a.body;
  }

  // Members are destroyed in reverse order, so the client and the server object go before the
  // directory that holds the database. db_ is also built from dir_ and has to follow it.
  TempDir dir_{"lanehold-server"};
  std::filesystem::path db_ = dir_ / "backend.sqlite";
  std::unique_ptr<ServerProcess> server_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(LaneholdServerFiles, AccountsTitleAndPlayerDataLeaderboardsAndTime) {
  // Written by a separate command before the server starts, so the value read back further down
  // can only have come through the database file.
  ASSERT_EQ(RunServerCommand({"--db", db_.string(), "title", "set", "VER", "12"}), 0);
  Start();

  const json created = Login("device-aaaa-0001");
  EXPECT_TRUE(created["newlyCreated"].get<bool>());
  const json again = Login("device-aaaa-0001", false);
  EXPECT_FALSE(again["newlyCreated"].get<bool>());
  EXPECT_EQ(again["playerId"], created["playerId"]);
  const std::string t = again["sessionTicket"];

  auto renamed = Request("POST", "/v1/player/display-name", {{"displayName", "Warden Ash"}}, t);
  EXPECT_EQ(renamed.status, 200);
  EXPECT_EQ(renamed.body["displayName"], "Warden Ash");
  EXPECT_EQ(Login("device-aaaa-0001")["profile"]["displayName"], "Warden Ash");

  auto title = Request("GET", "/v1/title-data", nullptr, t);
  EXPECT_EQ(title.status, 200);
  EXPECT_EQ(title.body["data"]["VER"], "12");

  // A new account starts at version 0 and each accepted write adds one. The first write names no
  // expected version, the second expects 1 and makes it 2, and the third still expects 1, so it is
  // refused and told the current version.
  EXPECT_EQ(Request("GET", "/v1/player/data", nullptr, t).body["version"], 0);
  auto w1 = Request("POST", "/v1/player/data", {{"data", {{"GDT", "{\"a\": 1}"}}}}, t);
  EXPECT_EQ(w1.body["version"], 1);
  auto w2 = Request("POST", "/v1/player/data",
                    {{"data", {{"GDT", "{\"a\": 2}"}}}, {"expectedVersion", 1}}, t);
  EXPECT_EQ(w2.body["version"], 2);
  auto stale = Request("POST", "/v1/player/data",
                       {{"data", {{"GDT", "{\"a\": 3}"}}}, {"expectedVersion", 1}}, t);
  EXPECT_EQ(stale.status, 409);
  EXPECT_EQ(stale.body["error"], "version_conflict");
  EXPECT_EQ(stale.body["version"], 2);
  auto read = Request("GET", "/v1/player/data", nullptr, t);
  // The refused write must not have replaced the value of the second one.
  EXPECT_EQ(read.body["data"]["GDT"], "{\"a\": 2}");
  EXPECT_EQ(read.body["version"], 2);

  std::vector<std::string> tickets, ids;
  const std::vector<int> values = {30, 70, 50};
  for (int i = 0; i < 3; ++i) {
    const json l = Login("board-player-" + std::to_string(i));
    tickets.push_back(l["sessionTicket"]);
    ids.push_back(l["playerId"]);
    EXPECT_EQ(
        Request("POST", "/v1/player/statistics",
                {{"statistics", {{{"name", "KilledEnemies"}, {"value", values[i]}}}}}, tickets[i])
            .status,
        200);
  }
  auto top = Request("GET", "/v1/leaderboard?name=KilledEnemies&start=0&max=10", nullptr, t);
  ASSERT_EQ(top.status, 200);
  ASSERT_EQ(top.body["entries"].size(), 3u);
  // The values 30, 70 and 50 belong to players 0, 1 and 2, so descending order is 1, 2, 0.
  // Positions count from zero.
  const std::vector<std::string> expected = {ids[1], ids[2], ids[0]};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(top.body["entries"][i]["playerId"], expected[i]);
    EXPECT_EQ(top.body["entries"][i]["position"], i);
  }
  EXPECT_EQ(top.body["entries"][0]["value"], 70);
  // With max=1 the window holds just the caller: player 2 has 50, second after 70, hence position
  // 1.
  auto around =
      Request("GET", "/v1/leaderboard/around?name=KilledEnemies&max=1", nullptr, tickets[2]);
  ASSERT_EQ(around.body["entries"].size(), 1u);
  EXPECT_EQ(around.body["entries"][0]["position"], 1);
  EXPECT_EQ(around.body["entries"][0]["playerId"], ids[2]);
  // This player never sent the statistic, so there is no place to centre on and the list is empty.
  EXPECT_TRUE(Request("GET", "/v1/leaderboard/around?name=KilledEnemies&max=1", nullptr, t)
                  .body["entries"]
                  .empty());

  auto time = Request("GET", "/v1/time", nullptr, t);
  EXPECT_EQ(time.status, 200);
  // A clock reporting seconds would be about a thousand times too small to pass.
  EXPECT_GT(time.body["unixMillis"].get<int64_t>(), 1'700'000'000'000);
  // The length of YYYY-MM-DDTHH:MM:SS.mmmZ, with milliseconds and the zone letter.
  EXPECT_EQ(time.body["iso8601"].get<std::string>().size(), 24u);

  EXPECT_EQ(server_->Stop(), 0);  // SIGTERM is a clean shutdown
}

TEST_F(LaneholdServerFiles, RefusesMissingForgedAndForeignTicketsAndOversizedBodies) {
  Start();
  const json me = Login("device-bbbb-0001");
  const json other = Login("device-bbbb-0002");
  const std::string t = me["sessionTicket"];
  const json write = {{"data", {{"GDT", "mine"}}}};

  EXPECT_EQ(Request("POST", "/v1/player/data", write).status, 401);
  std::string forged(64, '0');
  auto f = Request("POST", "/v1/player/data", write, forged);
  EXPECT_EQ(f.status, 401);
  EXPECT_EQ(f.body["error"], "invalid_ticket");
  // The ticket itself is valid here, but the query names another player, so the answer is 403 and
  // not 401.
  auto foreign = Request("GET", "/v1/player/data?playerId=" + other["playerId"].get<std::string>(),
                         nullptr, t);
  EXPECT_EQ(foreign.status, 403);

  // One byte more than 1 MiB.
  const std::string huge(1024 * 1024 + 1, 'x');
  // Bypasses Request, which would serialise the text as a JSON string. The body is not valid JSON,
  // so 413 also shows that size is judged before content.
  auto big = client_->Post("/v1/player/data", {{"Authorization", "Bearer " + t}}, huge,
                           "application/json");
  ASSERT_TRUE(big) << httplib::to_string(big.error());
  EXPECT_EQ(big->status, 413);
  EXPECT_EQ(json::parse(big->body, nullptr, false)["error"], "payload_too_large");

  // Still version 0, so none of the refused writes above reached the account.
  EXPECT_EQ(Request("GET", "/v1/player/data", nullptr, t).body["version"], 0);
  EXPECT_EQ(Request("GET", "/v1/nowhere", nullptr, t).status, 404);
  EXPECT_EQ(Request("PUT", "/v1/time", json::object(), t).status, 405);
}

TEST_F(LaneholdServerFiles, StoresSqlMetacharactersVerbatimInEveryField) {
  // Holds both quote kinds, a statement end, comment marks, a backslash and a literal "%00", which
  // must not be decoded to a null byte.
  const std::string nasty = "a'b\"c;d--e%00f/*g*/\\h');DROP TABLE accounts;--";
  ASSERT_EQ(RunServerCommand({"--db", db_.string(), "title", "set", nasty, nasty}), 0);
  // Header values reach the service as sent: a '%' escape in the key stays as it is.
  const std::string adminKey = "admin-'\";--%41";
  Start({}, {"LANEHOLD_ADMIN_KEY=" + adminKey});

  const json login = Login("id-" + nasty);
  const std::string t = login["sessionTicket"];
  // Logging in without creation must find the same account, so the identifier was stored and
  // looked up unchanged.
  EXPECT_EQ(Login("id-" + nasty, false)["playerId"], login["playerId"]);
  const std::string name = "n'\";--%00";
  EXPECT_EQ(Request("POST", "/v1/player/display-name", {{"displayName", name}}, t).status, 200);
  const std::string avatar = "https://cdn.example/" + nasty;
  EXPECT_EQ(Request("POST", "/v1/player/avatar", {{"avatarUrl", avatar}}, t).status, 200);
  EXPECT_EQ(Request("POST", "/v1/player/data", {{"data", {{nasty, nasty}}}}, t).status, 200);
  EXPECT_EQ(Request("POST", "/v1/player/statistics",
                    {{"statistics", {{{"name", nasty}, {"value", 5}}}}}, t)
                .status,
            200);
  // Authorised by the admin key header alone, with no ticket. The "k" prefix keeps this entry
  // apart from the one the command stored, so both can be checked.
  EXPECT_EQ(Request("PUT", "/v1/admin/title-data", {{"key", "k" + nasty}, {"value", nasty}}, "",
                    {{"X-Admin-Key", adminKey}})
                .status,
            200);

  // value() falls back to an empty string when the key is missing, which then fails the comparison
  // instead of throwing.
  EXPECT_EQ(Request("GET", "/v1/player/data", nullptr, t).body["data"].value(nasty, ""), nasty);
  const json title = Request("GET", "/v1/title-data", nullptr, t).body["data"];
  EXPECT_EQ(title.value(nasty, ""), nasty);
  EXPECT_EQ(title.value("k" + nasty, ""), nasty);
  // The name travels in the query string, and the client's own encoding is off, so it has to be
  // escaped here.
  const json board =
      Request("GET", "/v1/leaderboard?name=" + PercentEncode(nasty), nullptr, t).body;
  ASSERT_EQ(board["entries"].size(), 1u);
  EXPECT_EQ(board["entries"][0]["displayName"], name);
  EXPECT_EQ(board["entries"][0]["avatarUrl"], avatar);
  EXPECT_EQ(Login("id-" + nasty)["statistics"][0]["name"], nasty);
}

TEST_F(LaneholdServerFiles, AFloodIsAnswered429WithRetryAfter) {
  const auto settings = dir_ / "settings.json";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the server starts.
  std::ofstream(settings) << R"({"rateLimitRequests": 20, "rateLimitWindowSeconds": 60})";
  Start({"--settings", settings.string()});
  int limited = 0;
  std::string retryAfter;
  // With 20 requests allowed per 60 seconds, 30 requests leave 10 refused. The exact count needs
  // the whole loop to fit in one window.
  for (int i = 0; i < 30; ++i) {
    auto r = client_->Get("/v1/time");
    ASSERT_TRUE(r);
    if (r->status == 429) {
      ++limited;
      retryAfter = r->get_header_value("Retry-After");
    }
  }
  EXPECT_EQ(limited, 10);
  ASSERT_FALSE(retryAfter.empty());
  EXPECT_GE(std::stoi(retryAfter), 1);
  EXPECT_LE(std::stoi(retryAfter), 60);
}

TEST_F(LaneholdServerFiles, ImportConfigStoresTheTextAndVersionAndRefusesBrokenJson) {
  const auto good = dir_ / "good.json";
  const auto bad = dir_ / "bad.json";
  const std::string text = "{\n  \"System\": {\"TimeAutoSaveGame\": 1}\n}\n";
  std::ofstream(good) << text;
  std::ofstream(bad) << "{\"System\": ";
  // The broken file is tried first and must make the command exit with a nonzero code.
  EXPECT_NE(RunServerCommand(
                {"--db", db_.string(), "title", "import-config", bad.string(), "--version", "3"}),
            0);
  ASSERT_EQ(RunServerCommand(
                {"--db", db_.string(), "title", "import-config", good.string(), "--version", "4"}),
            0);
  Start();
  const std::string t = Login("device-cccc-0001")["sessionTicket"];
  const json data = Request("GET", "/v1/title-data", nullptr, t).body["data"];
  // Compared as text, line breaks and spacing included, so parsing and re-serialising the
  // configuration would fail here.
  EXPECT_EQ(data["CF"], text);
  EXPECT_EQ(data["VER"], "4");
}

}  // namespace
}  // namespace test

}  // namespace lanehold
