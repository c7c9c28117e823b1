/*
 * Runs the backend client against the real service, once embedded in the process and once over
 * HTTP on the loopback. Both transports go through the same player calls, so a difference between
 * them shows as a failure. The calls build on each other: the login gives the player id, the first
 * read gives the version the write expects, and the statistics feed the leaderboards. The
 * remaining tests cover seeding of title data, a server that is not there and malformed addresses.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "common/temp_dir.hpp"
#include "online/backend/backend_client.hpp"
#include "online/backend/backend_client_factory.hpp"
#include "online/backend/embedded_backend_transport.hpp"
#include "server/backend_service.hpp"
#include "server/http_front.hpp"

namespace lanehold {

namespace {

namespace fs = std::filesystem;
using lanehold::BackendClient;
using lanehold::BackendError;

// Reads the config unchanged, so it can be compared character by character with the title data
// that the embedded backend serves.
std::string ShippedConfigText() {
  std::ifstream in(fs::path(LANEHOLD_TEST_ASSETS_DIR) / "config" / "GameConfigs.json");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs one call to its end and hands back its answer or its error.
template <class T, class Call>
std::pair<std::optional<T>, std::optional<BackendError>> Await(BackendClient& c, Call call) {
  // T has to be named by the caller, since it cannot be deduced from the generic lambda. The
  // callbacks write to these locals by reference, which holds because Pump runs them before this
  // function returns.
  std::optional<T> value;
  std::optional<BackendError> error;
  call([&](const T& v) { value = v; }, [&](const BackendError& e) { error = e; });
  // WaitIdle lets the queued work finish and Pump then delivers the answer; without Pump both
  // optionals would stay empty.
  c.WaitIdle();
  c.Pump();
  return {value, error};
}

// The same sequence of player calls, whichever transport carries it.
void ExercisePlayerCalls(BackendClient& c) {
  // A failed ASSERT returns from this helper alone, so the HTTP test still gets to stop its server
  // and join the thread.
  auto [login, loginError] = Await<lanehold::BackendLogin>(
      c, [&](auto ok, auto err) { c.LoginWithCustomId("device-1", true, ok, err); });
  // The streamed text is evaluated only when the check fails, which is when loginError holds a
  // value.
  ASSERT_TRUE(login.has_value()) << loginError->code << " " << loginError->message;
  EXPECT_TRUE(login->newlyCreated);
  EXPECT_FALSE(login->playerId.empty());

  auto [name, nameError] = Await<std::string>(
      c, [&](auto ok, auto err) { c.UpdateDisplayName(login->playerId, ok, err); });
  // The display name is set to the player id here, and the leaderboard entry further down must
  // show it.
  ASSERT_TRUE(name.has_value()) << nameError->code;
  EXPECT_EQ(*name, login->playerId);

  auto [first, firstError] =
      Await<lanehold::BackendPlayerData>(c, [&](auto ok, auto err) { c.GetUserData(ok, err); });
  ASSERT_TRUE(first.has_value()) << firstError->code;
  EXPECT_TRUE(first->data.empty());

  auto [written, writeError] = Await<int64_t>(c, [&](auto ok, auto err) {
    // The value is itself JSON with quotes and a line break, so it must survive being escaped
    // inside the request and come back the same.
    c.UpdateUserData({{"GDT", "{\n  \"a\": 1\n}"}}, first->version, ok, err);
  });
  ASSERT_TRUE(written.has_value()) << writeError->code << " " << writeError->message;

  // A write that still expects the replaced version is refused.
  auto [stale, staleError] = Await<int64_t>(c, [&](auto ok, auto err) {
    c.UpdateUserData({{"GDT", "{}"}}, first->version, ok, err);
  });
  EXPECT_FALSE(stale.has_value());
  ASSERT_TRUE(staleError.has_value());
  EXPECT_EQ(staleError->httpStatus, 409);

  auto [read, readError] =
      Await<lanehold::BackendPlayerData>(c, [&](auto ok, auto err) { c.GetUserData(ok, err); });
  ASSERT_TRUE(read.has_value());
  // Shows that the refused write changed nothing: the text and the version are those of the
  // accepted one.
  EXPECT_EQ(read->data.at("GDT"), "{\n  \"a\": 1\n}");
  EXPECT_EQ(read->version, *written);

  auto [stat, statError] = Await<bool>(c, [&](auto ok, auto err) {
    // The success callback of UpdateStatistics takes no argument, so the lambda turns it into the
    // value that Await expects.
    c.UpdateStatistics(
        {{"KilledEnemies", 42}}, [ok] { ok(true); }, err);
  });
  ASSERT_TRUE(stat.has_value()) << statError->code;
  auto [top, topError] = Await<std::vector<lanehold::BackendLeaderboardEntry>>(
      c, [&](auto ok, auto err) { c.GetLeaderboard("KilledEnemies", 0, 10, ok, err); });
  ASSERT_TRUE(top.has_value()) << topError->code;
  ASSERT_EQ(top->size(), 1u);
  EXPECT_EQ((*top)[0].value, 42);
  EXPECT_EQ((*top)[0].displayName, login->playerId);
  auto [mine, mineError] = Await<std::vector<lanehold::BackendLeaderboardEntry>>(
      c, [&](auto ok, auto err) { c.GetLeaderboardAroundPlayer("KilledEnemies", 1, ok, err); });
  ASSERT_TRUE(mine.has_value()) << mineError->code;
  ASSERT_EQ(mine->size(), 1u);
  // Positions count from zero, and the single player is at the top.
  EXPECT_EQ((*mine)[0].position, 0);

  auto [time, timeError] = Await<int64_t>(c, [&](auto ok, auto err) { c.GetServerTime(ok, err); });
  ASSERT_TRUE(time.has_value());
  // The bound is a moment in 2020 in milliseconds. An answer given in seconds would be about a
  // thousand times smaller and fail.
  EXPECT_GT(*time, 1'600'000'000'000);
}

TEST(BackendClientFiles, EmbeddedBackendSeedsItsTitleDataOnce) {
  lanehold::test::TempDir dir;
  {
    // The first start in an empty folder creates the database and fills in the title data. The
    // block ends the client before the same folder is opened again.
    auto client = lanehold::MakeEmbeddedBackendClient(dir.path(), LANEHOLD_TEST_ASSETS_DIR);
    // Title data is read by logged-in players only.
    ExercisePlayerCalls(*client);
    auto [data, error] = Await<std::map<std::string, std::string>>(
        *client, [&](auto ok, auto err) { client->GetTitleData(ok, err); });
    ASSERT_TRUE(data.has_value()) << error->code;
    EXPECT_EQ(data->at("VER"), "1");
    EXPECT_EQ(data->at("CF"), ShippedConfigText());
  }
  EXPECT_TRUE(fs::exists(dir / "backend.sqlite"));
  {
    // An operator raised the version: a later start keeps it, and the account.
    lanehold::EmbeddedBackendTransport transport(dir.path(), LANEHOLD_TEST_ASSETS_DIR);
    transport.Service().SetTitleData("VER", "5");
  }
  lanehold::EmbeddedBackendTransport transport(dir.path(), LANEHOLD_TEST_ASSETS_DIR);
  // Seeding on each start would have put the version back to 1.
  EXPECT_EQ(transport.Service().GetTitleData("VER"), "5");
}

TEST(BackendClientFiles, HttpTransportTalksToTheServer) {
  lanehold::test::TempDir dir;
  lanehold::server::BackendServiceOptions options;
  options.databasePath = dir / "server.sqlite";
  lanehold::server::BackendService service(options);
  lanehold::server::HttpFront front(service, {});
  // Port 0 lets the system pick a free port, and Bind returns the one it picked, so the test does
  // not depend on a fixed port.
  const int port = front.Bind("127.0.0.1", 0);
  std::thread serving([&] { front.Run(); });
  {
    auto client = lanehold::MakeHttpBackendClient("http://127.0.0.1:" + std::to_string(port) + "/");
    ExercisePlayerCalls(*client);
  }
  // The client is gone by now. Stop makes Run return, and the thread must be joined before front
  // and service are destroyed, as it uses both.
  front.Stop();
  serving.join();
}

TEST(BackendClientFiles, HttpTransportReportsAMissingServerAndRefusesBadUrls) {
  // Port 1 on the loopback: nothing listens there.
  auto client = lanehold::MakeHttpBackendClient("http://127.0.0.1:1");
  auto [time, error] =
      Await<int64_t>(*client, [&](auto ok, auto err) { client->GetServerTime(ok, err); });
  EXPECT_FALSE(time.has_value());
  ASSERT_TRUE(error.has_value());
  // Status 0 stands for no HTTP answer at all, which sets it apart from an error sent by a server.
  EXPECT_EQ(error->httpStatus, 0);
  EXPECT_EQ(error->code, "unreachable");

  // In turn: no scheme, a scheme other than HTTP, no host, a path, and user information. The
  // address is checked when the client is made, before a request is sent.
  for (const char* bad :
       {"127.0.0.1:8787", "ftp://host", "http://", "http://host/path", "http://user@host"}) {
    EXPECT_THROW(lanehold::MakeHttpBackendClient(bad), std::invalid_argument) << bad;
  }
}

}  // namespace

}  // namespace lanehold
