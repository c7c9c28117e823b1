// The server's HTTP front against clients that do not play by the rules: huge or endless
// bodies, compressed bodies, huge header blocks, ranges, slow and idle connections, pipelines,
// bursts of connects and forged forwarding headers. Each runs against the real binary.
#include <gtest/gtest.h>
#include <zlib.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/temp_dir.hpp"
#include "server/raw_http_connection.hpp"
#include "server/server_process.hpp"

namespace lanehold {

namespace test {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// The error codes docs/backend-api.md lists.
const std::set<std::string>& DocumentedErrors() {
  static const std::set<std::string> codes = {"invalid_json",
                                              "invalid_request",
                                              "invalid_custom_id",
                                              "invalid_display_name",
                                              "invalid_key",
                                              "invalid_statistic_name",
                                              "invalid_avatar_url",
                                              "invalid_ticket",
                                              "forbidden",
                                              "not_found",
                                              "account_not_found",
                                              "method_not_allowed",
                                              "version_conflict",
                                              "payload_too_large",
                                              "rate_limited",
                                              "internal_error",
                                              "request_timeout",
                                              "length_required",
                                              "unsupported_encoding",
                                              "headers_too_large",
                                              "expectation_failed",
                                              "server_busy"};
  return codes;
}

// The largest resident size the process has had, in bytes.
std::size_t PeakResidentBytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  }
  return 0;
}

constexpr std::size_t kMemoryBound = std::size_t{100} << 20;

std::string Post(const std::string& path, const std::string& body,
                 const std::string& extraHeaders = "") {
  return "POST " + path + " HTTP/1.1\r\nHost: t\r\nContent-Type: application/json\r\n" +
         extraHeaders + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string Get(const std::string& path, const std::string& extraHeaders = "") {
  return "GET " + path + " HTTP/1.1\r\nHost: t\r\n" + extraHeaders + "\r\n";
}

std::string LoginBody(const std::string& customId, bool create = true) {
  return json{{"customId", customId}, {"createAccount", create}}.dump();
}

// The answer's JSON object; an empty one when there is no answer or it is not an object.
json BodyOf(const std::optional<RawAnswer>& answer) {
  json body = answer ? json::parse(answer->body, nullptr, false) : json();
  return body.is_object() ? body : json::object();
}

// Expects an answer the front made itself: the status, the documented JSON error shape.
void ExpectRefusal(const std::optional<RawAnswer>& answer, int status, const std::string& code,
                   const std::string& what) {
  ASSERT_TRUE(answer) << what << ": no answer";
  EXPECT_EQ(answer->status, status) << what;
  EXPECT_EQ(answer->Header("content-type"), "application/json") << what;
  const json body = BodyOf(answer);
  EXPECT_EQ(body.value("error", ""), code) << what << ": " << answer->body;
  EXPECT_TRUE(DocumentedErrors().count(body.value("error", ""))) << what;
  EXPECT_TRUE(body.contains("message") && body["message"].is_string()) << what;
}

class HttpFrontHostileFiles : public ::testing::Test {
 protected:
  void Start(const json& settings = json::object()) {
    std::vector<std::string> args = {"--listen", "127.0.0.1:0", "--db", db_.string()};
    if (!settings.empty()) {
      const auto file = dir_ / "settings.json";
      std::ofstream(file) << settings.dump();
      args.insert(args.end(), {"--settings", file.string()});
    }
    server_ = std::make_unique<ServerProcess>(args);
  }

  int port() const { return server_->port(); }

  std::optional<RawAnswer> Exchange(const std::string& request,
                                    const std::string& source = "127.0.0.1") {
    RawHttpConnection c(port(), source);
    if (!c.Send(request)) return std::nullopt;
    return c.Read();
  }

  std::string Ticket(const std::string& customId) {
    const json body = BodyOf(Exchange(Post("/v1/login", LoginBody(customId))));
    return body.value("sessionTicket", "");
  }

  TempDir dir_{"lanehold-http-hostile"};
  std::filesystem::path db_ = dir_ / "backend.sqlite";
  std::unique_ptr<ServerProcess> server_;
};

// 256 MiB of zeros as one gzip stream of about 250 KiB.
std::string GzipBomb() {
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  const std::string zeros(std::size_t{1} << 20, '\0');
  std::string out;
  char buffer[65536];
  for (int block = 0; block < 256; ++block) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    z.avail_in = static_cast<uInt>(zeros.size());
    const int flush = block == 255 ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof buffer;
      deflate(&z, flush);
      out.append(buffer, sizeof buffer - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return out;
}

TEST_F(HttpFrontHostileFiles, BodiesAreLimitedWhileReadingWhateverTheirFraming) {
  Start();
  {
    // 200 MB chunked with no ticket: refused once the limit is passed, not after reading it all.
    RawHttpConnection c(port());
    ASSERT_TRUE(
        c.Send("POST /v1/player/data HTTP/1.1\r\nHost: t\r\n"
               "Transfer-Encoding: chunked\r\n\r\n"));
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
    const std::size_t total = std::size_t{200} << 20;
    const std::size_t sent = c.SendUntilAnswered([&] { return chunk; }, total);
    EXPECT_LT(sent, total / 10);
    ExpectRefusal(c.Read(), 413, "payload_too_large", "chunked");
  }
  {
    // A declared length over the limit is refused at once, without waiting for the body.
    RawHttpConnection c(port());
    ASSERT_TRUE(
        c.Send("POST /v1/player/data HTTP/1.1\r\nHost: t\r\nContent-Length: 67108864\r\n"
               "\r\n"));
    ExpectRefusal(c.Read(2s), 413, "payload_too_large", "declared length");
  }
  {
    // ... and so is one that asks to continue: no 100 Continue for a body that cannot fit.
    RawHttpConnection c(port());
    ASSERT_TRUE(
        c.Send("POST /v1/player/data HTTP/1.1\r\nHost: t\r\nContent-Length: 67108864\r\n"
               "Expect: 100-continue\r\n\r\n"));
    ExpectRefusal(c.Read(2s), 413, "payload_too_large", "100-continue");
  }
  {
    // Four compressed bodies at once, each inflating to 256 MiB: never inflated.
    const std::string bomb = GzipBomb();
    ASSERT_LT(bomb.size(), std::size_t{1} << 20);
    std::vector<std::unique_ptr<RawHttpConnection>> bombs;
    for (int i = 0; i < 4; ++i) {
      bombs.push_back(std::make_unique<RawHttpConnection>(port()));
      ASSERT_TRUE(bombs.back()->Send(Post("/v1/login", bomb, "Content-Encoding: gzip\r\n")));
    }
    for (auto& c : bombs) ExpectRefusal(c->Read(5s), 415, "unsupported_encoding", "gzip");
  }
  // A body without any length cannot be framed: the front asks for one.
  ExpectRefusal(Exchange("POST /v1/login HTTP/1.1\r\nHost: t\r\n\r\n" + LoginBody("no-length-01")),
                411, "length_required", "no length");
  EXPECT_LT(PeakResidentBytes(server_->pid()), kMemoryBound);
  // The server still works.
  EXPECT_FALSE(Ticket("device-body-01").empty());
}

TEST_F(HttpFrontHostileFiles, SlowAndIdleClientsLockNobodyOutAndDoNotDelayTheStop) {
  Start();
  // Idle keep-alive clients, each after one answered request.
  std::vector<std::unique_ptr<RawHttpConnection>> idle;
  const auto servedIdle = [&] {
    int served = 0;
    for (auto& c : idle) {
      auto a = c->Send(Get("/v1/time")) ? c->Read(1s) : std::nullopt;
      served += a && a->status == 401 ? 1 : 0;
    }
    return served;
  };
  for (int i = 0; i < 40; ++i) idle.push_back(std::make_unique<RawHttpConnection>(port()));
  EXPECT_EQ(servedIdle(), 40);
  // 500 connections that send part of a request head and then nothing, from ten addresses.
  std::vector<std::unique_ptr<RawHttpConnection>> slow;
  for (int i = 0; i < 500; ++i) {
    const std::string source = "127.0.0." + std::to_string(2 + i % 10);
    slow.push_back(std::make_unique<RawHttpConnection>(port(), source));
    ASSERT_TRUE(slow.back()->connected()) << i;
    ASSERT_TRUE(slow.back()->Send("POST /v1/login HTTP/1.1\r\nHost: t\r\nContent-Le"));
  }
  // Once a new connection is answered the server has taken all the earlier ones; this also
  // creates the account, so what is timed below is a login while they are held.
  EXPECT_FALSE(Ticket("device-slow-01").empty());
  const auto begin = std::chrono::steady_clock::now();
  const auto login = Exchange(Post("/v1/login", LoginBody("device-slow-01", false)));
  const auto took = std::chrono::steady_clock::now() - begin;
  EXPECT_TRUE(login && login->status == 200);
  EXPECT_LT(took, 100ms);
  // Every idle client is still served on its own connection.
  EXPECT_EQ(servedIdle(), 40);
  EXPECT_EQ(server_->StopWithin(3s), 0);
}

TEST_F(HttpFrontHostileFiles, ARequestHeadAndABodyEachHaveOneDeadlineNotOnePerByte) {
  Start({{"headerTimeoutSeconds", 1}, {"bodyTimeoutSeconds", 1}});
  const struct {
    const char* what;
    std::string start;
    std::string drip;
  } cases[] = {
      {"head", "GET /v1/time HTTP/1.1\r\n", "X-Drip: 1\r\n"},
      {"body", "POST /v1/login HTTP/1.1\r\nHost: t\r\nContent-Length: 100000\r\n\r\n", "x"},
  };
  for (const auto& c : cases) {
    RawHttpConnection conn(port());
    ASSERT_TRUE(conn.Send(c.start)) << c.what;
    // A byte every 100 ms for at most 4 s: each arrives well within a per-byte timeout.
    const auto end = std::chrono::steady_clock::now() + 4s;
    pollfd p{conn.fd(), POLLIN, 0};
    while (std::chrono::steady_clock::now() < end && ::poll(&p, 1, 100) == 0) {
      if (!conn.Send(c.drip)) break;
    }
    ExpectRefusal(conn.Read(1s), 408, "request_timeout", c.what);
    EXPECT_TRUE(conn.ClosedByPeer()) << c.what;
  }
}

TEST_F(HttpFrontHostileFiles, RangesAreNotAppliedToAnswers) {
  Start();
  const std::string ticket = Ticket("device-range-01");
  const std::string auth = "Authorization: Bearer " + ticket + "\r\n";
  const std::string data(900'000, 'd');
  const auto saved =
      Exchange(Post("/v1/player/data", json{{"data", {{"GDT", data}}}}.dump(), auth));
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->status, 200) << saved->body;

  const auto time = Exchange(Get("/v1/time", auth + "Range: bytes=0-4\r\n"));
  ASSERT_TRUE(time);
  EXPECT_EQ(time->status, 200);
  EXPECT_TRUE(BodyOf(time).contains("unixMillis")) << time->body;

  std::string ranges = "Range: bytes=0-899999";
  for (int i = 1; i < 1000; ++i) ranges += ",0-899999";
  const auto read = Exchange(Get("/v1/player/data", auth + ranges + "\r\n"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->status, 200);
  EXPECT_LT(read->contentLength, std::size_t{1} << 20);
  EXPECT_EQ(BodyOf(read).value("data", json::object()).value("GDT", ""), data);
  EXPECT_LT(PeakResidentBytes(server_->pid()), kMemoryBound);
}

TEST_F(HttpFrontHostileFiles, HeaderBlocksAreLimitedInSizeAndCount) {
  Start();
  {
    // 200,000 small headers.
    RawHttpConnection c(port());
    ASSERT_TRUE(c.Send("GET /v1/time HTTP/1.1\r\nHost: t\r\n"));
    int n = 0;
    const std::size_t sent = c.SendUntilAnswered(
        [&] {
          std::string block;
          for (int i = 0; i < 1000; ++i) block += "X-H" + std::to_string(n++) + ": v\r\n";
          return block;
        },
        std::size_t{200'000} * 12);
    EXPECT_LT(sent, std::size_t{200'000} * 12);
    ExpectRefusal(c.Read(), 431, "headers_too_large", "header count");
  }
  {
    // One header line of 100 MiB.
    RawHttpConnection c(port());
    ASSERT_TRUE(c.Send("GET /v1/time HTTP/1.1\r\nHost: t\r\nX-Big: "));
    const std::string block(65536, 'a');
    const std::size_t total = std::size_t{100} << 20;
    EXPECT_LT(c.SendUntilAnswered([&] { return block; }, total), total / 10);
    ExpectRefusal(c.Read(), 431, "headers_too_large", "header size");
  }
  {
    // Few headers but more of them than allowed.
    std::string many;
    for (int i = 0; i < 150; ++i) many += "X-N" + std::to_string(i) + ": v\r\n";
    ExpectRefusal(Exchange(Get("/v1/time", many)), 431, "headers_too_large", "150 headers");
  }
  EXPECT_LT(PeakResidentBytes(server_->pid()), kMemoryBound);
}

TEST_F(HttpFrontHostileFiles, PipelinedRequestsAreAllAnsweredInOrder) {
  Start();
  const std::string chunkedLogin = LoginBody("device-pipe-02");
  std::string chunked = "POST /v1/login HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\n";
  chunked += "5\r\n" + chunkedLogin.substr(0, 5) + "\r\n";
  char size[16];
  std::snprintf(size, sizeof size, "%zx", chunkedLogin.size() - 5);
  chunked += std::string(size) + "\r\n" + chunkedLogin.substr(5) + "\r\n0\r\n\r\n";

  RawHttpConnection c(port());
  ASSERT_TRUE(c.Send(Post("/v1/login", LoginBody("device-pipe-01")) + Get("/v1/nowhere") + chunked +
                     Post("/v1/login", LoginBody("device-pipe-01", false))));
  const auto first = c.Read();
  const auto missing = c.Read();
  const auto second = c.Read();
  const auto again = c.Read();
  ASSERT_TRUE(first && missing && second && again);
  EXPECT_EQ(first->status, 200);
  EXPECT_TRUE(BodyOf(first).value("newlyCreated", false));
  EXPECT_EQ(missing->status, 404);
  EXPECT_EQ(second->status, 200);
  EXPECT_TRUE(BodyOf(second).value("newlyCreated", false));
  EXPECT_NE(BodyOf(second)["playerId"], BodyOf(first)["playerId"]);
  EXPECT_EQ(again->status, 200);
  EXPECT_FALSE(BodyOf(again).value("newlyCreated", true));
  EXPECT_EQ(BodyOf(again)["playerId"], BodyOf(first)["playerId"]);
}

TEST_F(HttpFrontHostileFiles, ABurstOfConnectsWaitsInTheListenQueue) {
  Start();
  // While the server takes no connection at all, the kernel completes the handshakes of as
  // many as the listen queue holds.
  ASSERT_EQ(::kill(server_->pid(), SIGSTOP), 0);
  std::vector<std::unique_ptr<RawHttpConnection>> burst;
  for (int i = 0; i < 64; ++i) {
    burst.push_back(std::make_unique<RawHttpConnection>(port(), "127.0.0.1", 300ms));
  }
  ::kill(server_->pid(), SIGCONT);
  int connected = 0;
  for (auto& c : burst) connected += c->connected() ? 1 : 0;
  EXPECT_EQ(connected, 64);
  for (auto& c : burst) {
    if (!c->connected()) continue;
    ASSERT_TRUE(c->Send(Get("/v1/time")));
    auto a = c->Read();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->status, 401);
  }
}

TEST_F(HttpFrontHostileFiles, ConnectionsBeyondTheBoundsAreRefusedAtOnce) {
  Start({{"maxConnections", 6}, {"maxConnectionsPerAddress", 3}});
  std::vector<std::unique_ptr<RawHttpConnection>> held;
  const auto hold = [&](const std::string& source) {
    held.push_back(std::make_unique<RawHttpConnection>(port(), source));
    // An answered request shows the connection was taken, not just queued.
    ASSERT_TRUE(held.back()->Send(Get("/v1/time")));
    auto a = held.back()->Read();
    ASSERT_TRUE(a) << source;
    EXPECT_EQ(a->status, 401);
  };
  for (int i = 0; i < 3; ++i) hold("127.0.0.2");
  RawHttpConnection fourth(port(), "127.0.0.2");
  ExpectRefusal(fourth.Read(), 503, "server_busy", "per address");
  EXPECT_TRUE(fourth.ClosedByPeer());
  for (int i = 0; i < 3; ++i) hold("127.0.0." + std::to_string(3 + i));
  RawHttpConnection seventh(port(), "127.0.0.9");
  ExpectRefusal(seventh.Read(), 503, "server_busy", "in total");
  // A connection that ends frees its place.
  held.pop_back();
  bool served = false;
  for (int attempt = 0; attempt < 50 && !served; ++attempt) {
    RawHttpConnection retry(port(), "127.0.0.9");
    ASSERT_TRUE(retry.Send(Get("/v1/time")));
    auto a = retry.Read();
    served = a && a->status == 401;
    if (!served) std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(served);
}

TEST_F(HttpFrontHostileFiles, OnlyATrustedProxysForwardedAddressKeysTheFloodLimit) {
  Start({{"trustedProxies", {"127.0.0.1"}},
         {"rateLimitRequests", 3},
         {"rateLimitWindowSeconds", 600}});
  const auto status = [&](const std::string& source, const std::string& forwarded) {
    const auto a = Exchange(
        Get("/v1/time", forwarded.empty() ? "" : "X-Forwarded-For: " + forwarded + "\r\n"), source);
    return a ? a->status : 0;
  };
  // Three requests for 10.0.0.1 through the proxy use up its window; the proxy appended the
  // right-most entry, the others came from the client and are not believed.
  EXPECT_EQ(status("127.0.0.1", "10.0.0.1"), 401);
  EXPECT_EQ(status("127.0.0.1", "192.168.7.7, 10.0.0.1"), 401);
  EXPECT_EQ(status("127.0.0.1", "10.0.0.2,10.0.0.1"), 401);
  EXPECT_EQ(status("127.0.0.1", "10.0.0.1"), 429);
  // Another client behind the same proxy is not locked out, even claiming to be 10.0.0.1.
  EXPECT_EQ(status("127.0.0.1", "10.0.0.1, 10.0.0.2"), 401);
  // An untrusted peer is keyed on its own address whatever it forwards.
  EXPECT_EQ(status("127.0.0.2", "10.0.0.3"), 401);
  EXPECT_EQ(status("127.0.0.2", "10.0.0.4"), 401);
  EXPECT_EQ(status("127.0.0.2", "10.0.0.5"), 401);
  EXPECT_EQ(status("127.0.0.2", "10.0.0.6"), 429);
  EXPECT_EQ(status("127.0.0.2", ""), 429);
}

TEST_F(HttpFrontHostileFiles, TheFrontsOwnAnswersUseTheDocumentedErrorShape) {
  Start();
  const std::string huge(20000, 'h');
  const struct {
    const char* what;
    std::string request;
    int status;
    const char* code;
  } cases[] = {
      {"not HTTP", "GARBAGE\r\n\r\n", 400, "invalid_request"},
      {"bad chunk size", "POST /v1/login HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 400,
       "invalid_request"},
      {"unsatisfiable range", Get("/v1/time", "Range: bytes=99999999-\r\n"), 401, "invalid_ticket"},
      {"unknown expectation", Get("/v1/time", "Expect: 100-sometimes\r\n"), 417,
       "expectation_failed"},
      {"no length", "POST /v1/login HTTP/1.1\r\nHost: t\r\n\r\n", 411, "length_required"},
      {"too long", "POST /v1/login HTTP/1.1\r\nContent-Length: 2000000\r\n\r\n", 413,
       "payload_too_large"},
      {"compressed", Post("/v1/login", "x", "Content-Encoding: br\r\n"), 415,
       "unsupported_encoding"},
      {"long header", Get("/v1/time", "X-Long: " + huge + "\r\n"), 431, "headers_too_large"},
  };
  for (const auto& c : cases) ExpectRefusal(Exchange(c.request), c.status, c.code, c.what);
}

}  // namespace
}  // namespace test

}  // namespace lanehold
