/*
 * Turns client calls into jobs that a single worker thread runs in queue order, and their outcomes
 * into callbacks that run in Pump. A job sends its request, checks the status, parses the JSON and
 * returns a closure holding either the value for onDone or the error for onError, so no callback
 * is invoked on the worker. The mutex guards the two queues and the busy and stop flags; the
 * session fields go without it because only jobs touch them. A login has to succeed before an
 * expired session can be renewed.
 */
#include "online/backend/queued_backend_client.hpp"

#include <cstdint>
#include <exception>
#include <limits>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

namespace lanehold {

namespace {

using nlohmann::json;

// Builds the error for an answer outside 200 to 299. A 503 with an HTML page and retry-after 30
// gives the code "http_503" and the message " (retry after 30 s)".
BackendError ErrorFrom(const TransportResponse& response) {
  BackendError error;
  error.httpStatus = response.status;
  if (response.status == 0) {
    error.code = "unreachable";
    error.message = response.failure.empty() ? "no answer from the backend" : response.failure;
    return error;
  }
  try {
    const json body = json::parse(response.body);
    // The code is read first, so it survives when the message has the wrong type and throws.
    error.code = body.value("error", "");
    error.message = body.value("message", "");
  } catch (const std::exception&) {
    // An error page that is not ours: keep the status alone.
  }
  if (error.code.empty()) error.code = "http_" + std::to_string(response.status);
  if (const auto retry = response.headers.find("retry-after"); retry != response.headers.end()) {
    error.message += " (retry after " + retry->second + " s)";
  }
  return error;
}

// A whole number of an answer that fits T. Anything else (a fraction, a number beyond T) makes
// the answer unreadable rather than being converted with undefined behaviour.
template <class T>
T WholeNumber(const json& j) {
  using L = std::numeric_limits<T>;
  // The parser stores non-negative integers as unsigned and negative ones as signed, and
  // is_number_integer is true for both, so unsigned comes first. For int, 3000000000 is above
  // 2147483647 and falls through to the throw, as does 3.0, which is a float.
  if (j.is_number_unsigned()) {
    if (j.get<uint64_t>() <= static_cast<uint64_t>(L::max()))
      return static_cast<T>(j.get<uint64_t>());
  } else if (j.is_number_integer()) {
    const int64_t i = j.get<int64_t>();
    if (i >= static_cast<int64_t>(L::min()) && i <= static_cast<int64_t>(L::max())) {
      return static_cast<T>(i);
    }
  }
  throw std::out_of_range("expected a whole number that fits, got " + j.dump());
}

// Status 0 is also what "unreachable" carries; the code tells the two apart.
BackendError BadAnswer(const std::exception& e) {
  return BackendError{0, "bad_answer", std::string("unreadable backend answer: ") + e.what()};
}

std::map<std::string, std::string> StringMap(const json& j) {
  std::map<std::string, std::string> out;
  if (j.is_null()) return out;
  for (const auto& [key, value] : j.items()) {
    // Strings are taken without their quotes and other values as JSON text: 5 becomes "5" and true
    // becomes "true".
    out[key] = value.is_string() ? value.get<std::string>() : value.dump();
  }
  return out;
}

// Position and value are required and the texts may be absent. One bad entry throws and so fails
// the whole list.
std::vector<BackendLeaderboardEntry> Entries(const json& body) {
  std::vector<BackendLeaderboardEntry> out;
  for (const json& e : body.at("entries")) {
    BackendLeaderboardEntry entry;
    entry.position = WholeNumber<int>(e.at("position"));
    entry.playerId = e.value("playerId", "");
    entry.displayName = e.value("displayName", "");
    entry.avatarUrl = e.value("avatarUrl", "");
    entry.value = WholeNumber<int64_t>(e.at("value"));
    out.push_back(std::move(entry));
  }
  return out;
}

TransportRequest Get(std::string path, std::map<std::string, std::string> query = {}) {
  TransportRequest r;
  r.method = "GET";
  r.path = std::move(path);
  r.query = std::move(query);
  return r;
}

// The body becomes text at once, so a queued request keeps no reference to the caller's values.
TransportRequest Post(std::string path, const json& body) {
  TransportRequest r;
  r.method = "POST";
  r.path = std::move(path);
  r.body = body.dump();
  return r;
}

// Status 0 fails too, which sends a missing answer down the same path as a refused call.
bool IsSuccess(int status) {
  return status >= 200 && status < 300;
}

}  // namespace

QueuedBackendClient::QueuedBackendClient(std::unique_ptr<BackendTransport> transport)
    : transport_(std::move(transport)) {
  // Started last: worker_ is the last member declared, so the queues, flags and mutex it uses
  // already exist.
  worker_ = std::thread([this] { WorkerLoop(); });
}

QueuedBackendClient::~QueuedBackendClient() {
  // Takes the unsent jobs out of the queue so that they, and the callbacks they own, are destroyed
  // after the lock is released.
  std::deque<Job> dropped;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    dropped.swap(jobs_);
  }
  wake_.notify_all();
  // The worker uses the transport and the session fields, so it must end before the members are
  // destroyed.
  worker_.join();
}

void QueuedBackendClient::Enqueue(Job job) {
  {
    std::lock_guard lock(mutex_);
    // A call made after the destructor has set stop_ is dropped without a callback.
    if (stop_) return;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void QueuedBackendClient::WorkerLoop() {
  for (;;) {
    // Local to each round, so the job and its own copies of the callbacks are destroyed on this
    // thread.
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
      // Stopping wins over jobs still waiting.
      if (stop_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      // Set under the same lock as the pop; otherwise WaitIdle could see an empty queue and no
      // busy worker while the job had yet to run.
      busy_ = true;
    }
    Completion completion;
    try {
      completion = job();
    } catch (const std::exception&) {
      // A job turns its own failures into error callbacks; nothing may end the worker.
    }
    {
      std::lock_guard lock(mutex_);
      busy_ = false;
      // A job that threw leaves an empty completion, which would throw when called in Pump.
      // Queuing under the lock that clears busy_ means a Pump after WaitIdle finds this callback.
      if (completion && !stop_) done_.push_back(std::move(completion));
    }
    idle_.notify_all();
  }
}

// Takes the whole batch under the lock and runs it without the lock, so a callback may make
// further calls on this client. Their own callbacks wait for a later Pump.
void QueuedBackendClient::Pump() {
  std::deque<Completion> ready;
  {
    std::lock_guard lock(mutex_);
    ready.swap(done_);
  }
  for (Completion& c : ready) c();
}

// Waits for the sending only; the callbacks still need a Pump. It must not be called from a job,
// whose own busy_ would keep it waiting.
void QueuedBackendClient::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return stop_ || (jobs_.empty() && !busy_); });
}

bool QueuedBackendClient::Relogin() {
  // The id is empty until a login has succeeded, and then there is nothing to renew.
  if (customId_.empty()) return false;
  // Goes straight to the transport: through SendWithSession, a 401 here would start another login.
  const TransportResponse r = transport_->Send(
      Post("/v1/login", json{{"customId", customId_}, {"createAccount", createAccount_}}));
  if (!IsSuccess(r.status)) return false;
  try {
    // Assigned only after the ticket has been read, so a failed renewal leaves the old one in
    // place.
    sessionTicket_ = json::parse(r.body).at("sessionTicket").get<std::string>();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

TransportResponse QueuedBackendClient::SendWithSession(TransportRequest request) {
  request.sessionTicket = sessionTicket_;
  TransportResponse r = transport_->Send(request);
  // When the renewal fails the caller gets the first 401. The second answer is returned whatever
  // its status, so a call costs at most three sends.
  if (r.status != 401 || !Relogin()) return r;
  request.sessionTicket = sessionTicket_;
  return transport_->Send(request);
}

// Common path of the session calls: parse turns the JSON body into a T on the worker, and exactly
// one of the two callbacks goes into the completion. Either callback may be empty.
template <class T, class Parse>
void QueuedBackendClient::Submit(TransportRequest request, Parse parse, OnDone<T> onDone,
                                 OnError onError) {
  // The job can hold a plain this because the destructor joins the worker first.
  Enqueue([this, request = std::move(request), parse, onDone = std::move(onDone),
           onError = std::move(onError)]() -> Completion {
    const TransportResponse r = SendWithSession(request);
    if (!IsSuccess(r.status)) {
      return [onError, error = ErrorFrom(r)] {
        if (onError) onError(error);
      };
    }
    try {
      // Inside the try, so a missing or mistyped member becomes "bad_answer" and still reaches
      // onError; the worker's own catch would drop it silently.
      T value = parse(json::parse(r.body));
      return [onDone, value = std::move(value)] {
        if (onDone) onDone(value);
      };
    } catch (const std::exception& e) {
      return [onError, error = BadAnswer(e)] {
        if (onError) onError(error);
      };
    }
  });
}

// For calls whose answer carries nothing of use; the bool only fills Submit's value type. The body
// must still parse, so a 200 with an empty body ends in onError.
void QueuedBackendClient::SubmitOk(TransportRequest request, OnOk onDone, OnError onError) {
  Submit<bool>(
      std::move(request), [](const json&) { return true; },
      OnDone<bool>([onDone = std::move(onDone)](const bool&) {
        if (onDone) onDone();
      }),
      std::move(onError));
}

// Does not use Submit, because it sends no ticket and must store the new session. A 401 here is
// reported, not retried.
void QueuedBackendClient::LoginWithCustomId(std::string customId, bool createAccount,
                                            OnDone<BackendLogin> onDone, OnError onError) {
  Enqueue([this, customId = std::move(customId), createAccount, onDone = std::move(onDone),
           onError = std::move(onError)]() -> Completion {
    const TransportResponse r = transport_->Send(
        Post("/v1/login", json{{"customId", customId}, {"createAccount", createAccount}}));
    if (!IsSuccess(r.status)) {
      return [onError, error = ErrorFrom(r)] {
        if (onError) onError(error);
      };
    }
    try {
      const json body = json::parse(r.body);
      BackendLogin login;
      // The player id and the session ticket are required; the profile and the statistics may be
      // absent.
      login.playerId = body.at("playerId").get<std::string>();
      login.newlyCreated = body.value("newlyCreated", false);
      if (const auto p = body.find("profile"); p != body.end() && p->is_object()) {
        login.hasProfile = true;
        login.displayName = p->value("displayName", "");
        login.avatarUrl = p->value("avatarUrl", "");
      }
      if (const auto s = body.find("statistics"); s != body.end() && s->is_array()) {
        for (const json& st : *s) {
          login.statistics.push_back(
              {st.at("name").get<std::string>(), WholeNumber<int64_t>(st.at("value"))});
        }
      }
      // Stored after everything else has been read, so an unreadable answer leaves the earlier
      // session and id untouched. The id and createAccount are kept for Relogin to repeat this
      // login.
      sessionTicket_ = body.at("sessionTicket").get<std::string>();
      customId_ = customId;
      createAccount_ = createAccount;
      return [onDone, login = std::move(login)] {
        if (onDone) onDone(login);
      };
    } catch (const std::exception& e) {
      return [onError, error = BadAnswer(e)] {
        if (onError) onError(error);
      };
    }
  });
}

// Hands back the name in the answer, which need not be the one sent.
void QueuedBackendClient::UpdateDisplayName(std::string displayName, OnDone<std::string> onDone,
                                            OnError onError) {
  Submit<std::string>(
      Post("/v1/player/display-name", json{{"displayName", displayName}}),
      [](const json& body) { return body.at("displayName").get<std::string>(); }, std::move(onDone),
      std::move(onError));
}

void QueuedBackendClient::GetTitleData(OnDone<std::map<std::string, std::string>> onDone,
                                       OnError onError) {
  Submit<std::map<std::string, std::string>>(
      Get("/v1/title-data"), [](const json& body) { return StringMap(body.at("data")); },
      std::move(onDone), std::move(onError));
}

void QueuedBackendClient::GetUserData(OnDone<BackendPlayerData> onDone, OnError onError) {
  Submit<BackendPlayerData>(
      Get("/v1/player/data"),
      [](const json& body) {
        BackendPlayerData d;
        d.data = StringMap(body.at("data"));
        // An absent version counts as 0, but one that is present and null is refused.
        d.version = body.contains("version") ? WholeNumber<int64_t>(body.at("version")) : 0;
        return d;
      },
      std::move(onDone), std::move(onError));
}

void QueuedBackendClient::UpdateUserData(std::map<std::string, std::string> data,
                                         std::optional<int64_t> expectedVersion,
                                         OnDone<int64_t> onDone, OnError onError) {
  json body{{"data", data}};
  // Left out when the caller gives none, which differs from sending 0.
  if (expectedVersion) body["expectedVersion"] = *expectedVersion;
  Submit<int64_t>(
      Post("/v1/player/data", body),
      [](const json& answer) { return WholeNumber<int64_t>(answer.at("version")); },
      std::move(onDone), std::move(onError));
}

void QueuedBackendClient::UpdateAvatarUrl(std::string avatarUrl, OnOk onDone, OnError onError) {
  SubmitOk(Post("/v1/player/avatar", json{{"avatarUrl", avatarUrl}}), std::move(onDone),
           std::move(onError));
}

void QueuedBackendClient::GetServerTime(OnDone<int64_t> onDone, OnError onError) {
  Submit<int64_t>(
      Get("/v1/time"), [](const json& body) { return WholeNumber<int64_t>(body.at("unixMillis")); },
      std::move(onDone), std::move(onError));
}

void QueuedBackendClient::UpdateStatistics(std::vector<BackendStatistic> statistics, OnOk onDone,
                                           OnError onError) {
  // An explicit array, so that no statistics are sent as [] and not as null.
  json list = json::array();
  for (const BackendStatistic& s : statistics)
    list.push_back({{"name", s.name}, {"value", s.value}});
  SubmitOk(Post("/v1/player/statistics", json{{"statistics", list}}), std::move(onDone),
           std::move(onError));
}

// The numbers travel as decimal text in the query, 0 and 10 as "0" and "10", with no range check
// here.
void QueuedBackendClient::GetLeaderboard(std::string statisticName, int startPosition,
                                         int maxResults,
                                         OnDone<std::vector<BackendLeaderboardEntry>> onDone,
                                         OnError onError) {
  Submit<std::vector<BackendLeaderboardEntry>>(
      Get("/v1/leaderboard", {{"name", statisticName},
                              {"start", std::to_string(startPosition)},
                              {"max", std::to_string(maxResults)}}),
      Entries, std::move(onDone), std::move(onError));
}

void QueuedBackendClient::GetLeaderboardAroundPlayer(
    std::string statisticName, int maxResults, OnDone<std::vector<BackendLeaderboardEntry>> onDone,
    OnError onError) {
  Submit<std::vector<BackendLeaderboardEntry>>(
      Get("/v1/leaderboard/around", {{"name", statisticName}, {"max", std::to_string(maxResults)}}),
      Entries, std::move(onDone), std::move(onError));
}

}  // namespace lanehold
