#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/sequence.hpp"
#include "engine/signal.hpp"
#include "online/backend/backend_client.hpp"

namespace lanehold {

namespace ClientDatas {
class GameDatas;
}

// The game's backend account: login with the device id, the online configuration, the
// cloud copy of the game data, the display name, the server clock and the leaderboards.
//
// Registers itself as PlayfabCtr::ins; the static operations act on that instance and do
// nothing (or answer false) while none is registered. The engine and the client must
// outlive it. Backend answers arrive through the client's Pump(), which this controller runs
// once per frame from a node of its own.
//
// A boot step whose backend call fails is tried again after 1, 2, 4, 8, 8 ... seconds of
// real time (Status() says so for the loading screen). When the boot has not finished its
// backend steps after Options::bootWaitSeconds, or the login step finds that the backend
// needs a network the device does not have, the game starts offline from its local files:
// the steps report done, isLoadDone stays false (nothing is uploaded) and a login is tried
// every Options::reloginSeconds while the network is up, and at once when it comes back
// (checked every second). Once one succeeds, the cloud copy is compared with the running game
// data and uploads resume.
class PlayfabCtr {
 public:
  // One statistic's board.
  class Leaderboards {
   public:
    class ItemUserLeaderboard {
     public:
      std::string _name;
      int _value = 0;
      // The player's avatar link, which holds the uploaded leaderboard profile.
      std::string _profile;
    };

    explicit Leaderboards(std::string strName) : _strName(std::move(strName)) {}

    std::string _strName;
    // Entries from the top of the board, in rank order.
    std::vector<ItemUserLeaderboard> _listUserInLeaderboard;
    // The player's rank from 1; 0 until read (or while the player has no entry).
    int _userRanking = 0;
    int _userValue = 0;

    // Sends value as this board's statistic when it is greater than 0.
    void SendValueToLeaderboard(int value);
    // Reads the top 10 and the player's own entry; act runs once both have answered, and not
    // at all when either failed.
    void LoadLeaderboard(std::function<void()> act);
  };

  struct Options {
    // Real seconds the boot waits for the backend before starting offline.
    float bootWaitSeconds = 15;
    float retryFirstSeconds = 1;
    float retryMaxSeconds = 8;
    // Real seconds between logins tried while offline.
    float reloginSeconds = 30;
  };

  // What the loading screen shows about the backend: a language-table id and its {0}
  // argument; an empty id while nothing needs saying.
  struct BackendStatus {
    std::string textId;
    std::string arg;
  };

  // Language-table ids.
  static constexpr const char* kTextRetrying = "BACKEND_RETRYING";  // {0}: seconds
  static constexpr const char* kTextOffline = "BACKEND_OFFLINE";
  static constexpr const char* kTextCloudRestored = "CLOUD_COPY_RESTORED";

  // Backend keys.
  static constexpr const char* GDT_ = "GDT";
  static constexpr const char* DATACONFIG_ = "CF";
  static constexpr const char* CONFIG_VER_ = "VER";
  static constexpr const char* NAME_LEADBOARD_ = "KilledEnemies";
  static constexpr const char* NAME_LEADBOARD2_ = "Point";

  PlayfabCtr(lanehold::Engine& engine, lanehold::BackendClient& client, std::string deviceId,
             Options options);
  PlayfabCtr(lanehold::Engine& engine, lanehold::BackendClient& client, std::string deviceId)
      : PlayfabCtr(engine, client, std::move(deviceId), Options{}) {}
  ~PlayfabCtr();
  PlayfabCtr(const PlayfabCtr&) = delete;
  PlayfabCtr& operator=(const PlayfabCtr&) = delete;

  static PlayfabCtr* ins;

  // --- What it tells the rest of the game ---
  // The login answered with the player's id (the loading screen shows it).
  lanehold::Signal<const std::string&> playerIdKnown;
  // The display name changed (the game-info popup redraws it).
  lanehold::Signal<> playerNameChanged;

  // --- State ---
  std::string _strFileConfigJson;
  std::function<void(int64_t utcTicks)> onGetTimeDone;
  std::function<void()> onGetTimeFail;
  // The game data last downloaded; null when the backend had none (or none readable).
  std::unique_ptr<ClientDatas::GameDatas> dataCloud;
  // The online data step has completed: full saves upload from now on.
  bool isLoadDone = false;
  std::string CUSTOMERID;
  std::string PLAYERNAME;
  std::unique_ptr<Leaderboards> MainLeaderboard_;
  std::unique_ptr<Leaderboards> PvpLeaderboard_;

  // --- Boot steps, polled until they return true ---
  static bool CheckLoadLogin();
  static bool CheckLoadConfig();
  static bool CheckLoadData();

  // --- Called by the full saves, the popups and the clock controller ---
  static void SaveCloudData();
  static void SaveProfileLeadboard();
  static void PlayerRename(std::string strName);
  // Freezes the game clock, asks the server's time, stores the offset and unfreezes the
  // clock; then callBack(true). A failed request leaves the clock frozen and calls
  // callBack(false), so the caller can try again.
  static void CheckLocalTimeOffset(const std::function<void(bool ok)>& callBack);
  static void SetFakeTime(bool ch);
  // The server's time in ticks of universal time. Only the newest request's callbacks run.
  static void GetServerTime(std::function<void(int64_t utcTicks)> onDone,
                            std::function<void()> onFail);

  // --- Read by the loading screen, the popups and the tests ---
  const BackendStatus& Status() const { return status_; }
  // The boot gave up waiting for the backend and the game runs from its local files.
  bool IsOffline() const { return offline_; }
  bool IsLoggedIn() const { return loggedIn_; }
  // The player-data version the next upload replaces.
  int64_t DataVersion() const { return dataVersion_; }
  // An upload has been sent and not answered, or waits behind one.
  bool IsUploadPending() const { return uploadInFlight_ || uploadAgain_; }
  // Before the game closes: waits for the pending uploads (and what they lead to) to be
  // answered, at most `maxRounds` answers, so the save made on quitting reaches the backend.
  void FlushUploads(int maxRounds = 8);
  // Language-table ids of what the player must be told, oldest first; Take empties it.
  std::vector<std::string> TakeNotices();
  lanehold::BackendClient& Client() { return client_; }

 private:
  enum class Step { Login = 0, Config = 1, Data = 2 };

  // One poll of a boot step: starts its work once (after the login, unless it is the login,
  // and not while the no-connection popup has just been raised), then reports done.
  static bool PollBootStep(Step step);

  void StartBootClock();
  bool StepDone(Step step) const;
  void StartStep(Step step);
  void StepFailed(Step step, const lanehold::BackendError& error);
  void GoOffline();
  // Every second of real time while offline: logs in again when the network comes back, or
  // when reloginSeconds have passed with the network up.
  void WatchOffline();
  void TryReconnect();

  void Login();
  void OnLoginSuccess(const lanehold::BackendLogin& result);
  void LoadConfigVer();
  void OnLoadConfigVer(const std::map<std::string, std::string>& data);
  void LoadConfigCloudData();
  void OnLoadConfigCloudData(const std::map<std::string, std::string>& data);
  void LoadCloudData();
  void OnLoadCloudData(const lanehold::BackendPlayerData& answer);
  void CheckAndLoadGameData();
  void MergeIntoRunningGame();

  void Upload();
  void SendUpload(bool afterConflict);
  void RereadThenUpload();
  void UploadFinished();

  void Rename(std::string strName);
  void SyncClock(const std::function<void(bool ok)>& callBack);
  void SetFake(bool ch);
  void RequestServerTime(std::function<void(int64_t)> onDone, std::function<void()> onFail);

  // Keeps the downloaded copy when it is readable.
  void TakeCloudCopy(const lanehold::BackendPlayerData& answer);

  lanehold::Engine& engine_;
  lanehold::BackendClient& client_;
  std::string deviceId_;
  Options options_;
  std::unique_ptr<lanehold::Node> node_;
  lanehold::UpdateHandle pump_;

  bool _isLoadLoginDone = false;
  bool _oneLoadLogin = true;
  bool _isLoadConfigDone = false;
  bool _oneLoadConfig = true;
  bool _isLoadDataDone = false;
  bool _oneLoadData = true;

  bool bootClockStarted_ = false;
  bool offline_ = false;
  bool loggedIn_ = false;
  bool reconnectInFlight_ = false;
  // While offline: the network was up at the last check; seconds since the last login try.
  bool networkWasUp_ = false;
  float sinceRelogin_ = 0;
  int failures_[3] = {0, 0, 0};
  lanehold::SequenceHandle retry_[3];
  lanehold::SequenceHandle bootDeadline_;
  lanehold::SequenceHandle reconnect_;
  BackendStatus status_;
  std::vector<std::string> notices_;

  // The text of the last downloaded cloud copy.
  std::string cloudText_;
  int64_t dataVersion_ = 0;
  // The boot found the local data further along than the cloud copy.
  bool uploadLocal_ = false;
  // The configuration version whose document is being fetched.
  int pendingConfigVer_ = 0;
  bool uploadInFlight_ = false;
  bool uploadAgain_ = false;
  // A newer copy than the running game's is on the backend: every upload reads it first, so
  // that this device never overwrites it with less progress.
  bool cloudAhead_ = false;

  uint64_t timeRequest_ = 0;
  // Answers that arrive after this controller is gone find the token expired.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace lanehold
