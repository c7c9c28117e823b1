#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "online/backend/backend_client.hpp"
#include "online/backend/backend_transport.hpp"

namespace lanehold {

// The backend client: calls queue up for one worker thread that sends them through the
// transport one at a time; their callbacks queue up for Pump() on the main thread.
//
// The worker keeps the session ticket of the last login. A call refused with 401 (the
// ticket expired or the backend forgot it) logs in again once with the same custom id and
// is then sent once more, so callers never see an expired session.
//
// Destroying the client drops the calls not yet sent and the callbacks not yet run, and
// joins the worker after the call in flight (bounded by the transport's timeouts).
class QueuedBackendClient final : public BackendClient {
 public:
  explicit QueuedBackendClient(std::unique_ptr<BackendTransport> transport);
  ~QueuedBackendClient() override;
  QueuedBackendClient(const QueuedBackendClient&) = delete;
  QueuedBackendClient& operator=(const QueuedBackendClient&) = delete;

  void LoginWithCustomId(std::string customId, bool createAccount, OnDone<BackendLogin> onDone,
                         OnError onError) override;
  void UpdateDisplayName(std::string displayName, OnDone<std::string> onDone,
                         OnError onError) override;
  void GetTitleData(OnDone<std::map<std::string, std::string>> onDone, OnError onError) override;
  void GetUserData(OnDone<BackendPlayerData> onDone, OnError onError) override;
  void UpdateUserData(std::map<std::string, std::string> data,
                      std::optional<int64_t> expectedVersion, OnDone<int64_t> onDone,
                      OnError onError) override;
  void UpdateAvatarUrl(std::string avatarUrl, OnOk onDone, OnError onError) override;
  void GetServerTime(OnDone<int64_t> onDone, OnError onError) override;
  void UpdateStatistics(std::vector<BackendStatistic> statistics, OnOk onDone,
                        OnError onError) override;
  void GetLeaderboard(std::string statisticName, int startPosition, int maxResults,
                      OnDone<std::vector<BackendLeaderboardEntry>> onDone,
                      OnError onError) override;
  void GetLeaderboardAroundPlayer(std::string statisticName, int maxResults,
                                  OnDone<std::vector<BackendLeaderboardEntry>> onDone,
                                  OnError onError) override;

  void Pump() override;
  void WaitIdle() override;

 private:
  // Runs on the worker; answers what the main thread runs in Pump().
  using Completion = std::function<void()>;
  using Job = std::function<Completion()>;

  template <class T, class Parse>
  void Submit(TransportRequest request, Parse parse, OnDone<T> onDone, OnError onError);
  void SubmitOk(TransportRequest request, OnOk onDone, OnError onError);
  void Enqueue(Job job);
  void WorkerLoop();

  // Worker only: sends a player call with the session, renewing it once on 401.
  TransportResponse SendWithSession(TransportRequest request);
  // Worker only: logs in with the remembered custom id; false when that failed.
  bool Relogin();

  std::unique_ptr<BackendTransport> transport_;

  // Worker-only session state.
  std::string sessionTicket_;
  std::string customId_;
  bool createAccount_ = false;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Job> jobs_;
  std::deque<Completion> done_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread worker_;
};

}  // namespace lanehold
