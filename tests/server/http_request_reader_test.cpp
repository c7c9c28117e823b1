/*
 * Checks the HTTP request parser without a socket: raw bytes go in through Append, Next is called
 * until it reports NeedMore, and finished requests are fetched with TakeRequest. Feed wraps that
 * loop and gathers requests, refusals and continues in an Outcome, while tests that look at the
 * phase or keep-alive state drive a reader directly. The remaining tests cover how the client
 * address is chosen behind trusted proxies, and how a status becomes a JSON error answer.
 */
#include "server/http_request_reader.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "server/forwarded_address.hpp"
#include "server/http_answer.hpp"
#include "server/http_error_answers.hpp"

namespace lanehold {

namespace server {
namespace {

using Event = HttpRequestReader::Event;

// Limits low enough for short literals to cross: 65 body bytes, nine headers or a 600-byte line
// are each too much. Limits not set here keep their defaults.
HttpRequestLimits SmallLimits() {
  HttpRequestLimits limits;
  limits.maxBodyBytes = 64;
  limits.maxHeaderBytes = 512;
  limits.maxHeaderCount = 8;
  return limits;
}

// A refusal of 0 means nothing was refused; otherwise it holds the HTTP status.
struct Outcome {
  std::vector<ServiceRequest> requests;
  int refusal = 0;
  int continues = 0;
};

// Gives the reader `bytes` in pieces of `piece` bytes and collects what it yields.
Outcome Feed(const std::string& bytes, std::size_t piece,
             const HttpRequestLimits& limits = SmallLimits(), const std::string& peer = "10.1.1.1",
             const TrustedProxies& proxies = TrustedProxies()) {
  HttpRequestReader reader(limits, peer, proxies);
  Outcome out;
  // A refusal ends the feeding, so bytes after it never reach the reader. substr shortens the last
  // piece when fewer than `piece` bytes remain.
  for (std::size_t at = 0; at < bytes.size() && out.refusal == 0; at += piece) {
    reader.Append(std::string_view(bytes).substr(at, piece));
    // One piece can complete several pipelined requests, so the reader is drained before more
    // bytes are added.
    for (Event e = reader.Next(); e != Event::NeedMore; e = reader.Next()) {
      if (e == Event::Refused) {
        out.refusal = reader.RefusalStatus();
        // Leaves only the inner loop; the non-zero refusal then stops the outer one.
        break;
      }
      if (e == Event::Continue) ++out.continues;
      if (e == Event::Request) out.requests.push_back(reader.TakeRequest());
    }
  }
  return out;
}

TEST(HttpRequestReader, YieldsTheSameRequestsHoweverTheBytesArrive) {
  // Three pipelined requests, one per framing: no body, a declared length and chunks. In the path
  // %62 decodes to b and in the query + becomes a space, while the % in the JSON body must stay as
  // it is. The chunks of 3 and 4 bytes join into the 7-byte body {"x":1}, with the chunk extension
  // dropped.
  const std::string bytes =
      "GET /v1/leader%62oard?name=Killed+Enemies&max=5&name=second&flag HTTP/1.1\r\n"
      "Host: t\r\nAuthorization: Bearer abc\r\n\r\n"
      "POST /v1/login HTTP/1.1\r\nContent-Length: 10\r\n\r\n{\"a\":\"b%\"}"
      "POST /v1/player/data HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
      "3;ext=1\r\n{\"x\r\n4\r\n\":1}\r\n0\r\n\r\n";
  // Single bytes split every token and line ending, 7 cuts at arbitrary places, and the full size
  // delivers all three requests in one Append.
  for (std::size_t piece : {std::size_t{1}, std::size_t{7}, bytes.size()}) {
    const Outcome out = Feed(bytes, piece);
    ASSERT_EQ(out.refusal, 0) << piece;
    ASSERT_EQ(out.requests.size(), 3u) << piece;
    const auto& get = out.requests[0];
    EXPECT_EQ(get.method, "GET");
    EXPECT_EQ(get.path, "/v1/leaderboard");
    EXPECT_EQ(get.query.at("name"), "Killed Enemies");  // the first of two wins
    EXPECT_EQ(get.query.at("max"), "5");
    EXPECT_EQ(get.query.at("flag"), "");
    EXPECT_EQ(get.headers.at("authorization"), "Bearer abc");
    EXPECT_EQ(get.remoteAddress, "10.1.1.1");
    EXPECT_EQ(out.requests[1].body, "{\"a\":\"b%\"}");
    EXPECT_EQ(out.requests[2].method, "POST");
    EXPECT_EQ(out.requests[2].body, "{\"x\":1}");
  }
}

TEST(HttpRequestReader, KeepsTheConnectionOnlyWhenTheClientDoes) {
  const struct {
    std::string request;
    bool keepAlive;
    unsigned minor;
  } cases[] = {
      {"GET / HTTP/1.1\r\n\r\n", true, 1},
      {"GET / HTTP/1.1\r\nConnection: close\r\n\r\n", false, 1},
      {"GET / HTTP/1.0\r\n\r\n", false, 0},
      {"GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", true, 0},
  };
  for (const auto& c : cases) {
    HttpRequestReader reader(SmallLimits(), "10.1.1.1", TrustedProxies());
    reader.Append(c.request);
    ASSERT_EQ(reader.Next(), Event::Request) << c.request;
    reader.TakeRequest();
    EXPECT_EQ(reader.KeepAlive(), c.keepAlive) << c.request;
    EXPECT_EQ(reader.MinorVersion(), c.minor) << c.request;
    // The answer must announce the close exactly when the reader says the connection ends, or the
    // client would wait on or reuse a connection wrongly.
    const std::string answer = AnswerBytes({200, "{}", {}}, c.minor, c.keepAlive);
    EXPECT_EQ(answer.find("Connection: close") != std::string::npos, !c.keepAlive) << c.request;
  }
}

TEST(HttpRequestReader, RefusesWhatBreaksALimitOrCannotBeFramed) {
  const std::string big(600, 'a');
  std::string manyHeaders = "GET / HTTP/1.1\r\n";
  // Nine headers exceed the count of 8 but take under 100 bytes, so the 512-byte size limit cannot
  // be what refuses them.
  for (int i = 0; i < 9; ++i) manyHeaders += "X-" + std::to_string(i) + ": v\r\n";
  // The sizes sit just past the limits: a declared 65 against 64, and chunks of hex 20 and 21,
  // which are 32 + 33 = 65 bytes. That second chunk is refused on its size line, before any of its
  // data arrives. The endless chunk line never finishes, so its length alone must trigger the 400.
  const struct {
    const char* what;
    std::string bytes;
    int status;
  } cases[] = {
      {"not HTTP", "HELLO\r\n\r\n", 400},
      {"bad chunk size", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
      {"endless chunk line", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n1;" + big, 400},
      {"no length", "POST / HTTP/1.1\r\n\r\n{}", 411},
      {"no length, 1.0", "PUT / HTTP/1.0\r\n\r\n{}", 411},
      {"declared length", "POST / HTTP/1.1\r\nContent-Length: 65\r\n\r\n", 413},
      {"chunks over the limit",
       "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n20\r\n" + std::string(32, 'a') +
           "\r\n21\r\n",
       413},
      {"compressed", "POST / HTTP/1.1\r\nContent-Encoding: gzip\r\nContent-Length: 1\r\n\r\nx",
       415},
      {"other expectation", "GET / HTTP/1.1\r\nExpect: 200-ok\r\n\r\n", 417},
      {"long head", "GET /" + big + " HTTP/1.1\r\n\r\n", 431},
      {"many headers", manyHeaders + "\r\n", 431},
  };
  for (const auto& c : cases) {
    // Pieces of 5 bytes make each refusal work on input that arrives in parts.
    const Outcome out = Feed(c.bytes, 5);
    EXPECT_TRUE(out.requests.empty()) << c.what;
    EXPECT_EQ(out.refusal, c.status) << c.what;
  }
  // An identity encoding is no encoding.
  EXPECT_EQ(Feed("POST / HTTP/1.1\r\nContent-Encoding: identity\r\nContent-Length: 2\r\n\r\n{}", 5)
                .requests.size(),
            1u);
}

TEST(HttpRequestReader, AsksForTheBodyOnlyWhenItFits) {
  const Outcome fits =
      Feed("POST / HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n{}", 1000);
  // The body is already in the same Append, yet the reader still yields one Continue before the
  // request.
  EXPECT_EQ(fits.continues, 1);
  ASSERT_EQ(fits.requests.size(), 1u);
  EXPECT_EQ(fits.requests[0].body, "{}");
  const Outcome tooBig =
      Feed("POST / HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 99999\r\n\r\n", 1000);
  // The refusal replaces the Continue, so the client is never invited to send a body that would be
  // rejected.
  EXPECT_EQ(tooBig.continues, 0);
  EXPECT_EQ(tooBig.refusal, 413);
}

TEST(HttpRequestReader, TellsWhichDeadlineApplies) {
  using Phase = HttpRequestReader::Phase;
  HttpRequestReader reader(SmallLimits(), "10.1.1.1", TrustedProxies());
  EXPECT_EQ(reader.phase(), Phase::Idle);
  reader.Append("POST / HTTP/1.1\r\nContent-");
  EXPECT_EQ(reader.Next(), Event::NeedMore);
  EXPECT_EQ(reader.phase(), Phase::Head);
  // Completes the head but brings two of the four declared body bytes, which moves the reader from
  // Head to Body.
  reader.Append("Length: 4\r\n\r\n{}");
  EXPECT_EQ(reader.Next(), Event::NeedMore);
  EXPECT_EQ(reader.phase(), Phase::Body);
  reader.Append("{}");
  EXPECT_EQ(reader.Next(), Event::Request);
  reader.TakeRequest();
  // Once the request is taken with nothing left over, the reader is idle again, as before the
  // first byte.
  EXPECT_EQ(reader.phase(), Phase::Idle);
}

TEST(ForwardedAddress, BelievesOnlyTheEntryATrustedProxyAppended) {
  const TrustedProxies proxies({"10.0.0.9", "::ffff:10.0.0.8", "fd00::1"});
  const struct {
    const char* peer;
    const char* forwardedFor;
    const char* client;
  } cases[] = {
      {"10.0.0.9", "203.0.113.5", "203.0.113.5"},
      {"10.0.0.9", "1.1.1.1, 203.0.113.5", "203.0.113.5"},
      {"10.0.0.9", "1.1.1.1,203.0.113.5 ", "203.0.113.5"},
      {"10.0.0.8", "2001:db8::7", "2001:db8::7"},
      {"fd00::1", "::ffff:203.0.113.6", "203.0.113.6"},
      {"10.0.0.9", "", "10.0.0.9"},
      {"10.0.0.9", "1.1.1.1, not-an-address", "10.0.0.9"},
      {"10.0.0.9", "1.1.1.1, ", "10.0.0.9"},
      {"10.0.0.7", "203.0.113.5", "10.0.0.7"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClientAddress(c.peer, c.forwardedFor, proxies), c.client)
        << c.peer << " / " << c.forwardedFor;
  }
  // Proxies have to be given as addresses; a host name is rejected on construction.
  EXPECT_THROW(TrustedProxies({"proxy.example"}), std::runtime_error);

  // The reader applies it to the last X-Forwarded-For field of a trusted peer's request.
  const Outcome out = Feed(
      "GET / HTTP/1.1\r\nX-Forwarded-For: 1.1.1.1\r\nX-Forwarded-For: 2.2.2.2, 3.3.3.3\r\n\r\n",
      1000, SmallLimits(), "10.0.0.9", proxies);
  ASSERT_EQ(out.requests.size(), 1u);
  EXPECT_EQ(out.requests[0].remoteAddress, "3.3.3.3");
}

TEST(HttpErrorAnswers, EveryStatusTheFrontMakesHasItsDocumentedCode) {
  // The last row is a status without its own code: 416 is answered as 500 with internal_error, so
  // the status changes along with the body.
  const struct {
    int status;
    int answered;
    const char* code;
  } cases[] = {
      {400, 400, "invalid_request"},      {408, 408, "request_timeout"},
      {411, 411, "length_required"},      {413, 413, "payload_too_large"},
      {415, 415, "unsupported_encoding"}, {417, 417, "expectation_failed"},
      {431, 431, "headers_too_large"},    {500, 500, "internal_error"},
      {503, 503, "server_busy"},          {416, 500, "internal_error"},
  };
  for (const auto& c : cases) {
    const ServiceResponse answer = FrontErrorAnswer(c.status);
    EXPECT_EQ(answer.status, c.answered) << c.status;
    const auto body = nlohmann::json::parse(answer.body);
    EXPECT_EQ(body["error"], c.code) << c.status;
    EXPECT_TRUE(body["message"].is_string()) << c.status;
  }
}

}  // namespace
}  // namespace server

}  // namespace lanehold
