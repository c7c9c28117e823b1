// Requests to the backend service as its HTTP front hands them over, on a fresh in-memory
// database per input. An input holds up to kMaxRequests requests in a plain-text form close
// to HTTP, separated by lines "---":
//
//   POST /v1/player/data?playerId=$PLAYER
//   Authorization: Bearer $TICKET
//
//   {"data":{"GDT":"..."}}
//
// The query is split at '&' and '=' (the front decodes it), header names are lower-cased.
// Markers stand for what the fuzzer cannot guess: $TICKET and $PLAYER are the session ticket
// and player id of an account logged in before the input runs, $OTHER another player's id,
// $ADMIN the administrator key. Every answer must be a JSON object with a status the API
// documents (a 500 is a fault: bad input is told as such), and the other player, whose
// ticket the input never holds, must find the account as it was.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz/fuzz_check.hpp"
#include "server/backend_service.hpp"

namespace {

using namespace lanehold;
using nlohmann::json;
using server::ServiceRequest;
using server::ServiceResponse;

constexpr size_t kMaxRequests = 16;
constexpr int64_t kStartMillis = 1'800'000'000'000;
constexpr std::string_view kAdminKey = "fuzz-admin-key-0123456789";

struct Account {
  std::string ticket;
  std::string playerId;
};

void Replace(std::string& text, std::string_view marker, const std::string& value) {
  for (size_t at = text.find(marker); at != std::string::npos;
       at = text.find(marker, at + value.size())) {
    text.replace(at, marker.size(), value);
  }
}

std::vector<std::string> SplitRequests(std::string_view input) {
  constexpr std::string_view kSeparator = "\n---\n";
  std::vector<std::string> parts;
  while (parts.size() + 1 < kMaxRequests) {
    const size_t at = input.find(kSeparator);
    if (at == std::string_view::npos) break;
    parts.emplace_back(input.substr(0, at));
    input.remove_prefix(at + kSeparator.size());
  }
  parts.emplace_back(input);
  return parts;
}

std::string_view NextLine(std::string_view& text) {
  const size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

ServiceRequest ParseRequest(std::string_view text) {
  ServiceRequest request;
  request.remoteAddress = "192.0.2.7";
  std::string_view target = NextLine(text);
  const size_t space = target.find(' ');
  request.method = std::string(target.substr(0, space));
  target.remove_prefix(space == std::string_view::npos ? target.size() : space + 1);
  const size_t question = target.find('?');
  request.path = std::string(target.substr(0, question));
  if (question != std::string_view::npos) {
    std::string_view query = target.substr(question + 1);
    while (!query.empty()) {
      const size_t amp = query.find('&');
      const std::string_view pair = query.substr(0, amp);
      const size_t eq = pair.find('=');
      request.query[std::string(pair.substr(0, eq))] =
          eq == std::string_view::npos ? std::string() : std::string(pair.substr(eq + 1));
      query.remove_prefix(amp == std::string_view::npos ? query.size() : amp + 1);
    }
  }
  for (std::string_view line = NextLine(text); !line.empty(); line = NextLine(text)) {
    const size_t colon = line.find(':');
    std::string name(line.substr(0, colon));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string_view value =
        colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
      value.remove_prefix(1);
    request.headers[name] = std::string(value);
  }
  request.body = std::string(text);
  return request;
}

json CheckedAnswer(const ServiceResponse& response, std::string_view request) {
  static const std::vector<int> kDocumented = {200, 400, 401, 403, 404, 405, 409, 413, 429};
  bool documented = false;
  for (const int status : kDocumented) documented = documented || status == response.status;
  fuzz::Check(
      documented, "an answer with an undocumented status",
      std::to_string(response.status) + " " + response.body + "\nto:\n" + std::string(request));
  json body = json::parse(response.body, nullptr, false);
  fuzz::Check(body.is_object(), "an answer that is not a JSON object", response.body);
  if (response.status >= 400) {
    fuzz::Check(body.contains("error") && body["error"].is_string(),
                "an error answer without its code", response.body);
  }
  return body;
}

class Session {
 public:
  Session() : service_(Options()) {}

  Account Login(const std::string& customId) {
    const json body = CheckedAnswer(
        Send("POST /v1/login\n\n" + json{{"customId", customId}, {"createAccount", true}}.dump()),
        customId);
    fuzz::Check(body.contains("sessionTicket"), "a login without a ticket", body.dump());
    return {body["sessionTicket"], body["playerId"]};
  }

  ServiceResponse Send(std::string_view text) { return service_.Handle(ParseRequest(text)); }

 private:
  server::BackendServiceOptions Options() {
    server::BackendServiceOptions options;
    options.databasePath = ":memory:";
    options.adminKey = std::string(kAdminKey);
    options.nowUnixMillis = [this] { return now_ += 1000; };
    return options;
  }

  int64_t now_ = kStartMillis;
  server::BackendService service_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Session session;
  const Account me = session.Login("fuzz-player-0001");
  const Account other = session.Login("fuzz-player-0002");
  for (std::string request : SplitRequests(fuzz::AsText(data, size))) {
    Replace(request, "$TICKET", me.ticket);
    Replace(request, "$PLAYER", me.playerId);
    Replace(request, "$OTHER", other.playerId);
    Replace(request, "$ADMIN", std::string(kAdminKey));
    CheckedAnswer(session.Send(request), request);
  }
  const json theirs = CheckedAnswer(
      session.Send("GET /v1/player/data\nAuthorization: Bearer " + other.ticket + "\n\n"), "");
  fuzz::Check(theirs["version"] == 0 && theirs["data"].empty(), "another player's data changed",
              theirs.dump());
  const json again = CheckedAnswer(session.Send(R"(POST /v1/login

{"customId":"fuzz-player-0002"})"),
                                   "");
  fuzz::Check(again["profile"]["displayName"] == "" && again["profile"]["avatarUrl"] == "" &&
                  again["statistics"].empty(),
              "another player's profile changed", again.dump());
  return 0;
}
