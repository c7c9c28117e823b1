#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lanehold {

// Why a backend call failed. httpStatus is 0 when no answer came (no connection, timeout,
// an answer that could not be read).
struct BackendError {
  int httpStatus = 0;
  // The backend's error code ("account_not_found", "version_conflict"), or a client-side
  // one ("unreachable", "bad_answer", "not_logged_in").
  std::string code;
  std::string message;
};

struct BackendStatistic {
  std::string name;
  int64_t value = 0;
};

struct BackendLogin {
  std::string playerId;
  bool newlyCreated = false;
  // The profile came back with the answer.
  bool hasProfile = false;
  std::string displayName;
  std::string avatarUrl;
  std::vector<BackendStatistic> statistics;
};

// Per-player key-value data with the version the backend stores it under.
struct BackendPlayerData {
  std::map<std::string, std::string> data;
  int64_t version = 0;
};

struct BackendLeaderboardEntry {
  // Counted from 0.
  int position = 0;
  std::string playerId;
  std::string displayName;
  std::string avatarUrl;
  int64_t value = 0;
};

// The game's view of its backend. Every call returns at once; exactly one of its two
// callbacks runs later, on the thread that calls Pump(), and never after the client is gone.
// The client keeps the session of the last successful login and renews it on its own when
// the backend reports it expired.
class BackendClient {
 public:
  template <class T>
  using OnDone = std::function<void(const T&)>;
  using OnOk = std::function<void()>;
  using OnError = std::function<void(const BackendError&)>;

  virtual ~BackendClient() = default;

  virtual void LoginWithCustomId(std::string customId, bool createAccount,
                                 OnDone<BackendLogin> onDone, OnError onError) = 0;
  // Answers the display name the backend stored.
  virtual void UpdateDisplayName(std::string displayName, OnDone<std::string> onDone,
                                 OnError onError) = 0;
  virtual void GetTitleData(OnDone<std::map<std::string, std::string>> onDone, OnError onError) = 0;
  virtual void GetUserData(OnDone<BackendPlayerData> onDone, OnError onError) = 0;
  // With expectedVersion the write is refused (409, "version_conflict") when the stored
  // data has moved on; answers the new version.
  virtual void UpdateUserData(std::map<std::string, std::string> data,
                              std::optional<int64_t> expectedVersion, OnDone<int64_t> onDone,
                              OnError onError) = 0;
  virtual void UpdateAvatarUrl(std::string avatarUrl, OnOk onDone, OnError onError) = 0;
  // Answers the backend's time: milliseconds since 1970-01-01 00:00 UTC.
  virtual void GetServerTime(OnDone<int64_t> onDone, OnError onError) = 0;
  virtual void UpdateStatistics(std::vector<BackendStatistic> statistics, OnOk onDone,
                                OnError onError) = 0;
  virtual void GetLeaderboard(std::string statisticName, int startPosition, int maxResults,
                              OnDone<std::vector<BackendLeaderboardEntry>> onDone,
                              OnError onError) = 0;
  virtual void GetLeaderboardAroundPlayer(std::string statisticName, int maxResults,
                                          OnDone<std::vector<BackendLeaderboardEntry>> onDone,
                                          OnError onError) = 0;

  // Runs the callbacks of the calls answered so far. Once per frame, on the main thread.
  virtual void Pump() = 0;
  // Blocks until every call made so far has been answered; their callbacks still wait for
  // Pump(). Headless runs call it before each frame so that a run does not depend on how
  // fast the backend answers.
  virtual void WaitIdle() = 0;
};

}  // namespace lanehold
