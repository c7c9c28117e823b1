/*
 * Turns a ServiceRequest into a ServiceResponse. Impl::Handle applies the flood limit, finds the
 * route in a static table, checks size, key or ticket and body, and then runs the route's handler,
 * which talks to the storage and returns the JSON of a 200 answer. Checks and handlers refuse by
 * throwing RequestError, which Handle turns into an error answer; a storage fault becomes a 503.
 * Handlers take the player from Call::playerId, which the ticket check fills before they run. The
 * title-data methods of BackendService go straight to the storage, past these steps.
 */
#include "server/backend_service.hpp"

#include <nlohmann/json.hpp>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include "server/admin_key_lockout.hpp"
#include "server/rate_limiter.hpp"
#include "server/request_validation.hpp"
#include "server/service_storage_factory.hpp"
#include "server/session_tickets.hpp"
#include "server/storage_fault.hpp"

namespace lanehold {

namespace server {
namespace {

using nlohmann::json;
namespace valid = request_validation;

// A refusal that becomes an error answer.
struct RequestError : std::runtime_error {
  // extra may stay at its default, a JSON null; ErrorResponse then adds no further members to the
  // answer.
  RequestError(int status, std::string code, const std::string& message, json extra = {})
      : std::runtime_error(message),
        status(status),
        code(std::move(code)),
        extra(std::move(extra)) {}
  int status;
  std::string code;
  // Members that go into the answer beside the code and the message, such as the stored version in
  // a 409.
  json extra;
  // For 429: the seconds to wait.
  int64_t retryAfterSeconds = 0;
};

// Writes compact JSON on one line. By default the library throws on a string that is not valid
// UTF-8; with this handler the broken bytes become replacement characters, so an answer built from
// such text can still be sent.
std::string Dump(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The code and the message are written after extra is copied, so they win over members of the same
// name in it.
ServiceResponse ErrorResponse(int status, const std::string& code, const std::string& message,
                              const json& extra = {}) {
  json body = extra.is_object() ? extra : json::object();
  body["error"] = code;
  body["message"] = message;
  return ServiceResponse{status, Dump(body), {}};
}

// The statistic of the game's kill count, which only grows and at a bounded rate.
constexpr const char* kKillCount = "KilledEnemies";
// Seconds a client is asked to wait after a storage fault.
constexpr int kStorageRetryAfterSeconds = 5;

int64_t Millis(std::chrono::milliseconds d) {
  return d.count();
}

// Who is asking, for the flood limit and the administrator key lockout.
std::string ClientOf(const ServiceRequest& request) {
  // Requests without an address share the name "unknown", and with it one flood limit and one
  // lockout count.
  return request.remoteAddress.empty() ? "unknown" : request.remoteAddress;
}

RequestError BadRequest(const std::string& message) {
  return RequestError(400, "invalid_request", message);
}

// Gives a missing member and an explicit null the same result, which the Optional readers below
// rely on. The reference points into body or to the static null, so it must not be kept longer
// than body.
const json& Member(const json& body, const char* name) {
  static const json kNull;
  auto it = body.find(name);
  return it == body.end() ? kNull : *it;
}

std::string RequireString(const json& body, const char* name) {
  const json& v = Member(body, name);
  if (!v.is_string()) throw BadRequest(std::string("\"") + name + "\" must be a string");
  return v.get<std::string>();
}

// Only a missing or null member takes the fallback. Values such as 0 or "true" are refused, not
// converted.
bool OptionalBool(const json& body, const char* name, bool fallback) {
  const json& v = Member(body, name);
  if (v.is_null()) return fallback;
  if (!v.is_boolean()) throw BadRequest(std::string("\"") + name + "\" must be true or false");
  return v.get<bool>();
}

// Returns no value for a missing or null member and refuses everything that is not a whole number
// within int64, including 5.0, which the parser keeps as a floating-point number.
std::optional<int64_t> OptionalInteger(const json& body, const char* name) {
  const json& v = Member(body, name);
  if (v.is_null()) return std::nullopt;
  // The parser stores non-negative integers as unsigned, so they arrive here, and
  // 9223372036854775808, one above the int64 maximum, is refused.
  if (v.is_number_unsigned() &&
      v.get<uint64_t>() <= uint64_t(std::numeric_limits<int64_t>::max())) {
    return static_cast<int64_t>(v.get<uint64_t>());
  }
  // is_number_integer is true for unsigned values as well, so they are excluded again; otherwise
  // one too large for the branch above would wrap to a negative number here.
  if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<int64_t>();
  throw BadRequest(std::string("\"") + name + "\" must be an integer");
}

// The fallback is returned as it is, without the range check, so callers must pass one that lies
// within min and max.
int64_t QueryInteger(const ServiceRequest& r, const char* name, int64_t fallback, int64_t min,
                     int64_t max) {
  auto it = r.query.find(name);
  if (it == r.query.end()) return fallback;
  const std::string& text = it->second;
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so comparing end with the end of the
  // text is what refuses "10abc". An empty text and a number too large for int64 are reported
  // through ec.
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    throw BadRequest(std::string("\"") + name + "\" must be an integer from " +
                     std::to_string(min) + " to " + std::to_string(max));
  }
  return value;
}

std::string QueryStatisticName(const ServiceRequest& r) {
  auto it = r.query.find("name");
  if (it == r.query.end() || !valid::IsValidName(it->second)) {
    throw RequestError(400, "invalid_statistic_name",
                       "\"name\" must be 1 to 64 printable characters");
  }
  return it->second;
}

// Formats UTC with milliseconds: 90061001 is one day, one hour, one minute, one second and 1 ms,
// and gives 1970-01-02T01:01:01.001Z.
std::string Iso8601(int64_t unixMillis) {
  using namespace std::chrono;
  const sys_time<milliseconds> t{milliseconds(unixMillis)};
  // floor rounds towards the past, so the time of day stays non-negative even for a moment before
  // 1970.
  const auto day = floor<days>(t);
  const year_month_day ymd{day};
  const hh_mm_ss hms{t - day};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int(ymd.year()),
                unsigned(ymd.month()), unsigned(ymd.day()), int(hms.hours().count()),
                int(hms.minutes().count()), int(hms.seconds().count()),
                int(hms.subseconds().count()));
  return text;
}

json EntriesJson(const std::vector<LeaderboardEntry>& entries) {
  // Made an array explicitly, so an empty leaderboard is sent as [] and not as null.
  json list = json::array();
  for (const auto& e : entries) {
    list.push_back({{"position", e.position},
                    {"playerId", e.playerId},
                    {"displayName", e.displayName},
                    {"avatarUrl", e.avatarUrl},
                    {"value", e.value}});
  }
  return json{{"entries", std::move(list)}};
}

}  // namespace

// The state and the handlers behind BackendService. A handler returns the body of a 200 answer or
// throws; it does not build error answers itself.
struct BackendService::Impl {
  Impl(std::unique_ptr<ServiceStorage> store, BackendServiceOptions o)
      : options(std::move(o)),
        storage(std::move(store)),
        limiter(options.rateLimitRequests, Millis(options.rateLimitWindow)),
        adminLockout(options.adminKeyMaxFailures, Millis(options.adminLockout)),
        statisticLimits{{kKillCount, StatisticLimit{options.maxKillsPerSecond}}} {
    // The code below reads the time through this function, so an owner can supply its own clock;
    // without one the system clock is used.
    if (!options.nowUnixMillis) {
      options.nowUnixMillis = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
      };
    }
  }

  // What a handler sees: the request, its parsed body and the player of its ticket.
  struct Call {
    // A reference, so a Call must not outlive the request; Handle keeps it on its stack for one
    // request.
    const ServiceRequest& request;
    // Stays an empty object for GET routes, whose request body is not parsed.
    json body;
    // Empty on routes that need no ticket, so their handlers must not use it.
    std::string playerId;
  };
  using Handler = json (Impl::*)(Call&);
  struct Route {
    const char* method;
    const char* path;
    Handler handler;
    // Independent of admin: login sets neither flag, and the title-data PUT sets only admin.
    bool needsTicket;
    bool admin;
  };

  // Must stay ahead of limiter, adminLockout and statisticLimits: members are initialised in the
  // order of their declaration, and those three read their settings from it.
  BackendServiceOptions options;
  std::unique_ptr<ServiceStorage> storage;
  RateLimiter limiter;
  AdminKeyLockout adminLockout;
  // Handed to the storage with each statistics update. It has an entry for the kill count alone.
  const std::map<std::string, StatisticLimit> statisticLimits;
  // When a storage fault was last logged, and how many more came since.
  std::atomic<int64_t> lastFaultLogMillis{std::numeric_limits<int64_t>::min() / 2};
  std::atomic<int> faultsNotLogged{0};

  // The table is built at the first call and then shared. Paths are compared whole, so a trailing
  // slash makes a different path, and a path with two methods needs a row for each.
  static const std::vector<Route>& Routes() {
    static const std::vector<Route> routes = {
        {"POST", "/v1/login", &Impl::Login, false, false},
        {"POST", "/v1/logout", &Impl::Logout, true, false},
        {"POST", "/v1/player/display-name", &Impl::DisplayName, true, false},
        {"GET", "/v1/title-data", &Impl::GetTitleData, true, false},
        {"GET", "/v1/player/data", &Impl::GetPlayerData, true, false},
        {"POST", "/v1/player/data", &Impl::PostPlayerData, true, false},
        {"POST", "/v1/player/avatar", &Impl::Avatar, true, false},
        {"GET", "/v1/time", &Impl::Time, true, false},
        {"POST", "/v1/player/statistics", &Impl::PostStatistics, true, false},
        {"GET", "/v1/leaderboard", &Impl::Leaderboard, true, false},
        {"GET", "/v1/leaderboard/around", &Impl::LeaderboardAround, true, false},
        {"PUT", "/v1/admin/title-data", &Impl::PutTitleData, false, true},
    };
    return routes;
  }

  ServiceResponse Handle(const ServiceRequest& request) {
    // Comes before the routing, so requests for unknown paths and wrong methods count towards the
    // limit too.
    if (int64_t wait = limiter.Acquire(ClientOf(request), options.nowUnixMillis()); wait > 0) {
      auto response = ErrorResponse(429, "rate_limited", "too many requests; try again later");
      response.headers["Retry-After"] = std::to_string(wait);
      return response;
    }
    const Route* route = nullptr;
    std::string allowed;
    // Runs through the whole table instead of stopping at the match, because it also collects the
    // methods of the path. A PUT to /v1/player/data leaves route null and allowed as "GET, POST".
    for (const auto& r : Routes()) {
      if (request.path != r.path) continue;
      allowed += allowed.empty() ? r.method : std::string(", ") + r.method;
      if (request.method == r.method) route = &r;
    }
    // Nothing collected means that no row has this path, a 404; a known path with another method
    // is the 405 below.
    if (allowed.empty()) return ErrorResponse(404, "not_found", "no such endpoint");
    if (!route) {
      auto response = ErrorResponse(405, "method_not_allowed", "method not allowed here");
      response.headers["Allow"] = allowed;
      return response;
    }
    // A body of exactly maxBodyBytes still passes. The test precedes the key and ticket checks and
    // the parsing, and applies to GET as well.
    if (request.body.size() > options.maxBodyBytes) {
      return ErrorResponse(413, "payload_too_large", "the request body is too large");
    }
    try {
      Call call{request, json::object(), {}};
      // The key and ticket checks come before the parsing, so a caller they refuse gets that
      // refusal whatever its body holds.
      if (route->admin) CheckAdminKey(request);
      if (route->needsTicket) call.playerId = Authenticate(request);
      // method is a plain character pointer; without the string_view the comparison would be
      // between addresses, not texts.
      if (std::string_view(route->method) != "GET") {
        // The parser would take a raw NUL as the end of the text and ignore what follows.
        if (request.body.find('\0') != std::string::npos) {
          throw RequestError(400, "invalid_json", "the body must be a JSON object");
        }
        // With exceptions turned off, malformed text yields a discarded value and so a 400; an
        // exception would end in the general 500 below. An empty body does not parse either, so a
        // POST without members, such as a logout, has to send {}.
        call.body = json::parse(request.body, nullptr, false);
        if (call.body.is_discarded() || !call.body.is_object()) {
          throw RequestError(400, "invalid_json", "the body must be a JSON object");
        }
      }
      // Needs both the player of the ticket and the parsed body, so it can only run after those
      // two steps.
      if (route->needsTicket) CheckNamedPlayer(call);
      return ServiceResponse{200, Dump((this->*route->handler)(call)), {}};
    } catch (const RequestError& e) {
      // RequestError is itself a std::exception, so this block must stay ahead of the general one,
      // which would turn every refusal into a 500.
      auto response = ErrorResponse(e.status, e.code, e.what(), e.extra);
      if (e.status == 401) response.headers["WWW-Authenticate"] = "Bearer";
      if (e.retryAfterSeconds > 0) {
        response.headers["Retry-After"] = std::to_string(e.retryAfterSeconds);
      }
      return response;
    } catch (const StorageUnavailable& e) {
      LogStorageFault(request, e);
      auto response = ErrorResponse(503, "storage_unavailable",
                                    "the server cannot store or read data just now; try again");
      response.headers["Retry-After"] = std::to_string(kStorageRetryAfterSeconds);
      return response;
    } catch (const std::exception&) {
      // The details may name internals; the answer does not.
      return ErrorResponse(500, "internal_error", "the server could not complete the request");
    }
  }

  // A missing header, a malformed one and a ticket the storage matches to no player all end in the
  // same 401. The lookup uses the ticket's hash because Login stores only that, so both must keep
  // using the same HashTicket.
  std::string Authenticate(const ServiceRequest& request) {
    auto header = request.headers.find("authorization");
    if (header != request.headers.end()) {
      if (auto ticket = session_tickets::TicketFromAuthorization(header->second)) {
        auto player =
            storage->PlayerOfTicket(session_tickets::HashTicket(*ticket), options.nowUnixMillis());
        if (player) return *player;
      }
    }
    throw RequestError(401, "invalid_ticket", "a valid session ticket is required");
  }

  // A request may only name its own player.
  static void CheckNamedPlayer(const Call& call) {
    // Naming no player is fine, and so is a null in the body. A playerId in the body that is not a
    // string, such as a number, counts as another player.
    auto query = call.request.query.find("playerId");
    const json& member = Member(call.body, "playerId");
    const bool otherInQuery = query != call.request.query.end() && query->second != call.playerId;
    const bool otherInBody =
        !member.is_null() && !(member.is_string() && member.get<std::string>() == call.playerId);
    if (otherInQuery || otherInBody) {
      throw RequestError(403, "forbidden", "a request may only name the caller's own player");
    }
  }

  // One line per fault, at most one a second; the faults in between are counted in the next.
  void LogStorageFault(const ServiceRequest& request, const StorageUnavailable& e) {
    const int64_t now = options.nowUnixMillis();
    int64_t last = lastFaultLogMillis.load();
    // The exchange lets one of several simultaneous faults write the line; the others are counted.
    // Faults at 0, 300, 700 and 1200 ms give two lines, the second ending in "and 2 more". The
    // starting value lies so far in the past that the first fault is logged, and is halved so that
    // the subtraction does not overflow.
    if (now - last < 1000 || !lastFaultLogMillis.compare_exchange_strong(last, now)) {
      ++faultsNotLogged;
      return;
    }
    // Reads and clears the counter in one step, so a fault counted meanwhile by another thread
    // goes into this line or the next and is not lost.
    const int before = faultsNotLogged.exchange(0);
    std::fprintf(stderr, "backend: storage unavailable, %s %s refused with 503: %s%s\n",
                 request.method.c_str(), request.path.c_str(), e.what(),
                 before > 0
                     ? (" (and " + std::to_string(before) + " more since the last line)").c_str()
                     : "");
  }

  void CheckAdminKey(const ServiceRequest& request) {
    const std::string client = ClientOf(request);
    const int64_t now = options.nowUnixMillis();
    // Asked before the key is looked at. A call refused here does not reach Failed, so repeated
    // calls during a lock do not prolong it.
    if (const int64_t wait = adminLockout.SecondsLocked(client, now); wait > 0) {
      RequestError locked(429, "admin_locked",
                          "too many wrong administrator keys from this address; try again later");
      locked.retryAfterSeconds = wait;
      throw locked;
    }
    auto header = request.headers.find("x-admin-key");
    // An empty configured key closes the administrator routes, since no header can then match. A
    // missing header counts as a failure just like a wrong key.
    if (options.adminKey.empty() || header == request.headers.end() ||
        !session_tickets::SecretsEqual(header->second, options.adminKey)) {
      adminLockout.Failed(client, now);
      throw RequestError(403, "forbidden", "administrator access refused");
    }
    adminLockout.Succeeded(client);
  }

  // Finds or creates the account, issues a new ticket and returns the profile and statistics with
  // it, so the client can start from one answer. Without createAccount an unknown custom id is a
  // 404 and not a new account.
  json Login(Call& call) {
    const std::string customId = RequireString(call.body, "customId");
    const bool create = OptionalBool(call.body, "createAccount", false);
    if (!valid::IsValidCustomId(customId)) {
      throw RequestError(400, "invalid_custom_id",
                         "\"customId\" must be 6 to 128 printable characters");
    }
    const int64_t now = options.nowUnixMillis();
    auto found = storage->FindOrCreateAccount(customId, create, now);
    if (!found) throw RequestError(404, "account_not_found", "no account has this custom id");
    // These names refer into found, which therefore has to stay alive until the answer is built.
    const auto& [account, created] = *found;
    const std::string ticket = session_tickets::NewTicket();
    const int64_t lifetime =
        std::chrono::duration_cast<std::chrono::milliseconds>(options.ticketLifetime).count();
    const int64_t expires = now + lifetime;
    // The storage receives the hash; the ticket itself leaves only in this answer, so it cannot be
    // handed out again later.
    storage->StoreTicket(session_tickets::HashTicket(ticket), account.playerId, expires, now,
                         options.maxLiveTicketsPerAccount);
    json statistics = json::array();
    for (const auto& s : storage->Statistics(account.playerId)) {
      statistics.push_back({{"name", s.name}, {"value", s.value}});
    }
    return json{
        {"playerId", account.playerId},
        {"sessionTicket", ticket},
        {"expiresAtUnixMillis", expires},
        {"newlyCreated", created},
        {"profile", {{"displayName", account.displayName}, {"avatarUrl", account.avatarUrl}}},
        {"statistics", std::move(statistics)}};
  }

  // Depends on its route needing a ticket: without that check the header lookup could throw and
  // the ticket could be empty. Only the ticket of this request is retired.
  json Logout(Call& call) {
    // Authenticate has found the ticket, so it is well formed.
    const auto ticket =
        session_tickets::TicketFromAuthorization(call.request.headers.at("authorization"));
    storage->RetireTicket(session_tickets::HashTicket(*ticket));
    return json::object();
  }

  json DisplayName(Call& call) {
    const std::string name = RequireString(call.body, "displayName");
    if (!valid::IsValidDisplayName(name)) {
      throw RequestError(400, "invalid_display_name",
                         "\"displayName\" must be 4 to 25 printable characters, one of them "
                         "visible, without direction controls");
    }
    storage->SetDisplayName(call.playerId, name);
    return json{{"displayName", name}};
  }

  json GetTitleData(Call&) { return json{{"data", storage->TitleData()}}; }

  // The version returned here is what a client sends back as expectedVersion in PostPlayerData to
  // notice a write made in between.
  json GetPlayerData(Call& call) {
    auto record = storage->ReadPlayerData(call.playerId);
    return json{{"data", std::move(record.data)}, {"version", record.version}};
  }

  // Collects and checks every entry before the single write, so one bad key or value refuses the
  // request with nothing stored.
  json PostPlayerData(Call& call) {
    const json& data = Member(call.body, "data");
    if (!data.is_object()) throw BadRequest("\"data\" must be an object of strings");
    if (data.size() > static_cast<std::size_t>(options.maxDataKeysPerRequest)) {
      throw RequestError(400, "too_many_keys",
                         "one request may set at most " +
                             std::to_string(options.maxDataKeysPerRequest) + " data keys");
    }
    std::map<std::string, std::string> changes;
    for (const auto& [key, value] : data.items()) {
      if (!valid::IsValidName(key)) {
        throw RequestError(400, "invalid_key", "data keys must be 1 to 64 printable characters");
      }
      if (!value.is_string()) throw BadRequest("every value of \"data\" must be a string");
      changes.emplace(key, value.get<std::string>());
    }
    // Without this member the write carries no expected version. A client that read version 7
    // sends 7; if the stored version has moved on, the answer is a 409 with the version the
    // storage reports, and the client can read again and retry.
    const auto expected = OptionalInteger(call.body, "expectedVersion");
    const auto result =
        storage->WritePlayerData(call.playerId, changes, expected, options.maxBodyBytes);
    switch (result.outcome) {
      case PlayerDataWrite::VersionConflict:
        throw RequestError(409, "version_conflict", "the stored data has another version",
                           json{{"version", result.version}});
      case PlayerDataWrite::TooLarge:
        throw RequestError(413, "payload_too_large", "the player's data would be too large");
      case PlayerDataWrite::Written:
        break;
    }
    return json{{"version", result.version}};
  }

  json Avatar(Call& call) {
    const std::string url = RequireString(call.body, "avatarUrl");
    if (!valid::IsValidAvatarUrl(url, options.maxAvatarUrlBytes)) {
      throw RequestError(400, "invalid_avatar_url",
                         "\"avatarUrl\" must be an https: link with a host or a JSON object, "
                         "printable and at most " +
                             std::to_string(options.maxAvatarUrlBytes) + " bytes");
    }
    storage->SetAvatarUrl(call.playerId, url);
    return json::object();
  }

  json Time(Call&) {
    // Read once, so that both fields describe the same instant.
    const int64_t now = options.nowUnixMillis();
    return json{{"unixMillis", now}, {"iso8601", Iso8601(now)}};
  }

  // Checks the whole list before the storage is called, so a malformed item late in the list
  // leaves the earlier ones unsent.
  json PostStatistics(Call& call) {
    const json& list = Member(call.body, "statistics");
    if (!list.is_array()) throw BadRequest("\"statistics\" must be an array");
    if (list.size() > static_cast<std::size_t>(options.maxStatisticsPerRequest)) {
      throw RequestError(400, "too_many_statistics",
                         "one request may set at most " +
                             std::to_string(options.maxStatisticsPerRequest) + " statistics");
    }
    std::vector<StatisticValue> values;
    for (const auto& item : list) {
      if (!item.is_object()) throw BadRequest("each statistic must be an object");
      const std::string name = RequireString(item, "name");
      if (!valid::IsValidName(name)) {
        throw RequestError(400, "invalid_statistic_name",
                           "statistic names must be 1 to 64 printable characters");
      }
      const auto value = OptionalInteger(item, "value");
      // OptionalInteger accepts the full int64 range, so 2147483648 gets this far and is refused
      // here; the narrowing cast below then cannot change a value.
      if (!value || *value < std::numeric_limits<int32_t>::min() ||
          *value > std::numeric_limits<int32_t>::max()) {
        throw BadRequest("each statistic needs a 32-bit integer \"value\"");
      }
      values.push_back({name, static_cast<int32_t>(*value)});
    }
    // The list goes to the storage in one call with one outcome; for a refusal, result.name tells
    // which statistic caused it.
    const auto result =
        storage->SetStatistics(call.playerId, values, options.nowUnixMillis(), statisticLimits);
    switch (result.outcome) {
      case StatisticChange::Decreased:
        throw RequestError(400, "statistic_decreased",
                           "\"" + result.name + "\" cannot be lower than its stored value");
      case StatisticChange::TooFast:
        throw RequestError(400, "statistic_too_fast",
                           "\"" + result.name +
                               "\" cannot have grown this much since its last "
                               "update");
      case StatisticChange::Accepted:
        break;
    }
    return json::object();
  }

  json Leaderboard(Call& call) {
    const std::string name = QueryStatisticName(call.request);
    const int64_t start =
        QueryInteger(call.request, "start", 0, 0, std::numeric_limits<int32_t>::max());
    // Ten entries unless asked otherwise and at most 100, which bounds the size of one answer.
    const int64_t max = QueryInteger(call.request, "max", 10, 1, 100);
    return EntriesJson(storage->Leaderboard(name, start, max));
  }

  // The player in the middle is the one of the ticket. A playerId in the query may only repeat it,
  // as CheckNamedPlayer has refused others by now.
  json LeaderboardAround(Call& call) {
    const std::string name = QueryStatisticName(call.request);
    const int64_t max = QueryInteger(call.request, "max", 1, 1, 100);
    return EntriesJson(storage->LeaderboardAround(name, call.playerId, max));
  }

  // Only the key is checked for its form; the value may be any string, even an empty one.
  // GetTitleData serves the stored title data to players, so nothing private belongs in it.
  json PutTitleData(Call& call) {
    const std::string key = RequireString(call.body, "key");
    const std::string value = RequireString(call.body, "value");
    if (!valid::IsValidName(key)) {
      throw RequestError(400, "invalid_key", "\"key\" must be 1 to 64 printable characters");
    }
    storage->SetTitleData(key, value);
    return json::object();
  }
};

// Opens the storage at the configured path, asking for an older schema to be upgraded, and hands
// it to the constructor below, which takes its own copy of the options.
BackendService::BackendService(const BackendServiceOptions& options)
    : BackendService(OpenServiceStorage(options.databasePath.string(),
                                        {options.databaseBusyTimeout, OlderSchema::Upgrade}),
                     options) {}

// Takes over a storage that is already open and owns it from here on.
BackendService::BackendService(std::unique_ptr<ServiceStorage> storage,
                               BackendServiceOptions options)
    : impl_(std::make_unique<Impl>(std::move(storage), std::move(options))) {}

// Defined here because destroying impl_ needs the complete Impl, which only this source file has.
BackendService::~BackendService() = default;

ServiceResponse BackendService::Handle(const ServiceRequest& request) {
  return impl_->Handle(request);
}

// A direct call, not a request: no administrator key is asked for, the key's form is not checked,
// and an exception from the storage reaches the caller instead of becoming a 503.
void BackendService::SetTitleData(const std::string& key, const std::string& value) {
  impl_->storage->SetTitleData(key, value);
}

// A key that was never set gives the same empty string as a stored empty value, so callers cannot
// tell the two apart.
std::string BackendService::GetTitleData(const std::string& key) {
  return impl_->storage->TitleValue(key).value_or("");
}

}  // namespace server

}  // namespace lanehold
