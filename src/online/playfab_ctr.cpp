/*
 * Runs the game's exchange with its backend as chains of asynchronous calls whose answers come
 * back through the per-frame Pump(). The boot polls login, configuration and data; a poll starts
 * its step's call once, and later polls read the flag which the answer sets. A failed step re-arms
 * itself with a growing delay until the boot goes offline, after which a one-second watch takes
 * over the reconnecting. The data step decides between the local save and the cloud copy, and only
 * then does isLoadDone open the way for uploads, which run one at a time against the last known
 * data version.
 */
#include "online/playfab_ctr.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

#include "online/cloud_merge_rule.hpp"
#include "online/p_check_connection_ctr.hpp"
#include "progression/config/game_configs_loader.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/game_datas.hpp"
#include "progression/save_export.hpp"
#include "progression/save_record.hpp"
#include "state/json_fields.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"
#include "util/log.hpp"
#include "version.hpp"

namespace lanehold {

PlayfabCtr* PlayfabCtr::ins = nullptr;

namespace {

using lanehold::BackendError;

void LogError(std::string_view what, const BackendError& e) {
  lanehold::log::Error("backend: " + std::string(what) + " failed (" +
                       std::to_string(e.httpStatus) + " " + e.code + "): " + e.message);
}

int ClampToInt32(int64_t v) {
  // Backend values are 64-bit while the boards hold int: 3,000,000,000 becomes 2,147,483,647
  // instead of wrapping to a negative number.
  return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max()));
}

// Ticks of 1970-01-01 00:00, the origin of the backend's millisecond times.
int64_t UnixEpochTicks() {
  static const int64_t ticks = lanehold::TicksFromDate({1970, 1, 1});
  return ticks;
}

// Runs f only while the owner behind the token lives.
template <class F>
auto Guarded(const std::shared_ptr<int>& token, F f) {
  // The callback holds the token weakly. A shared copy would keep the token alive, and an answer
  // arriving after the destructor would then run on a dead object.
  return [alive = std::weak_ptr<int>(token), f = std::move(f)](auto&&... args) {
    if (!alive.expired()) f(std::forward<decltype(args)>(args)...);
  };
}

// The game data as the backend keeps it: indented JSON.
std::string GameDataText() {
  const lanehold::json::Json j = DTCtr::GD();
  // The replace handler substitutes invalid UTF-8 in a string; the library's default would throw,
  // and the upload would not be sent.
  return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The device can reach a backend that needs the network (the embedded one never does).
bool NetworkUp() {
  // With no connection controller registered the network counts as up, so callers go ahead with
  // their requests.
  const bool needsNetwork = PCheckConnectionCtr::ins && PCheckConnectionCtr::ins->NeedsNetwork();
  return !needsNetwork || FScript::CheckConect();
}

void SaveSettingLogged() {
  log::Attempt("backend: cannot save the settings", [] { DTCtr::SaveSetting(); });
}

}  // namespace

// --- Leaderboards ---

void PlayfabCtr::Leaderboards::SendValueToLeaderboard(int value) {
  if (value <= 0 || !PlayfabCtr::ins) return;
  // The error callback carries its own copy of the name and touches no object, so it needs no
  // guard.
  PlayfabCtr::ins->client_.UpdateStatistics(
      {{_strName, value}}, nullptr,
      [name = _strName](const BackendError& e) { LogError("statistic " + name, e); });
}

void PlayfabCtr::Leaderboards::LoadLeaderboard(std::function<void()> act) {
  if (!PlayfabCtr::ins) return;
  PlayfabCtr& owner = *PlayfabCtr::ins;
  struct Reads {
    bool top = false;
    bool around = false;
    std::function<void()> act;
  };
  // The two reads may answer in either order. They share this record, and finish(), called after
  // each, runs act only on the answer that completes the pair.
  auto reads = std::make_shared<Reads>();
  reads->act = std::move(act);
  auto finish = [reads] {
    if (reads->top && reads->around && reads->act) reads->act();
  };
  // The success callbacks write into this board through `this`. The two boards made in Login()
  // belong to the controller, so its token covers their lifetime as well.
  owner.client_.GetLeaderboard(
      _strName, 0, 10,
      Guarded(
          owner.alive_,
          [this, reads, finish](const std::vector<lanehold::BackendLeaderboardEntry>& list) {
            // A repeated read replaces the list instead of appending a second copy.
            _listUserInLeaderboard.clear();
            for (const auto& e : list) {
              _listUserInLeaderboard.push_back({e.displayName, ClampToInt32(e.value), e.avatarUrl});
            }
            reads->top = true;
            finish();
          }),
      [name = _strName](const BackendError& e) { LogError("leaderboard " + name, e); });
  owner.client_.GetLeaderboardAroundPlayer(
      _strName, 1,
      Guarded(owner.alive_,
              [this, reads, finish](const std::vector<lanehold::BackendLeaderboardEntry>& list) {
                if (list.empty()) {
                  _userRanking = 0;
                  _userValue = 0;
                } else {
                  // Positions count from 0 and ranks from 1: position 0 is shown as rank 1, which
                  // leaves 0 free to mean no entry.
                  _userRanking = list.front().position + 1;
                  _userValue = ClampToInt32(list.front().value);
                }
                reads->around = true;
                finish();
              }),
      [name = _strName](const BackendError& e) { LogError("leaderboard around " + name, e); });
}

// --- Life ---

PlayfabCtr::PlayfabCtr(lanehold::Engine& engine, lanehold::BackendClient& client,
                       std::string deviceId, Options options)
    : engine_(engine),
      client_(client),
      deviceId_(std::move(deviceId)),
      options_(options),
      node_(std::make_unique<lanehold::Node>(engine, "PlayfabCtr")) {
  pump_ = engine_.AddUpdate(*node_, [this](float) { client_.Pump(); });
  ins = this;
}

PlayfabCtr::~PlayfabCtr() {
  // Expires the guarded callbacks first. The update and the delayed calls capture `this` without a
  // guard, so they have to be taken off the engine here, before the members go.
  alive_.reset();
  engine_.RemoveUpdate(pump_);
  engine_.StopAllSequences(*node_);
  if (ins == this) ins = nullptr;
}

std::vector<std::string> PlayfabCtr::TakeNotices() {
  return std::exchange(notices_, {});
}

// --- Boot steps ---

void PlayfabCtr::StartBootClock() {
  if (bootClockStarted_) return;
  bootClockStarted_ = true;
  // One deadline covers all three steps and runs from the first poll of whichever step comes
  // first. It is not cancelled when the boot succeeds; it checks the flags when it fires and then
  // does nothing.
  bootDeadline_ =
      engine_.DelayedCall(*node_, options_.bootWaitSeconds, lanehold::TimeKind::Real, [this] {
        if (!(_isLoadLoginDone && _isLoadConfigDone && _isLoadDataDone)) {
          GoOffline();
        }
      });
}

bool PlayfabCtr::PollBootStep(Step step) {
  if (!ins) return false;
  PlayfabCtr& s = *ins;
  s.StartBootClock();
  struct Flags {
    bool& done;
    bool& once;
  };
  // The flags are held by reference, so clearing `once` marks the step itself as started, and the
  // final return reads the current state of `done` after StartStep().
  const Flags f = step == Step::Login    ? Flags{s._isLoadLoginDone, s._oneLoadLogin}
                  : step == Step::Config ? Flags{s._isLoadConfigDone, s._oneLoadConfig}
                                         : Flags{s._isLoadDataDone, s._oneLoadData};
  if (f.done || s.offline_) return true;
  // Login may start at once; the other two wait for loggedIn_. Until then `once` stays set and the
  // poll simply answers false.
  if (f.once && (step == Step::Login || s.loggedIn_)) {
    // Show() is true only for the call that opens the popup. `once` is still set at that point, so
    // the next poll comes back here, gets false while the popup is up, and goes on to the network
    // test below.
    if (PCheckConnectionCtr::Show()) return false;
    f.once = false;
    if (!NetworkUp()) {
      // No request can get through: start from the local files now, as when the backend
      // does not answer, instead of waiting out the boot's deadline.
      s.GoOffline();
      return true;
    }
    s.StartStep(step);
  }
  return f.done;
}

bool PlayfabCtr::CheckLoadLogin() {
  return PollBootStep(Step::Login);
}

bool PlayfabCtr::CheckLoadConfig() {
  return PollBootStep(Step::Config);
}

bool PlayfabCtr::CheckLoadData() {
  return PollBootStep(Step::Data);
}

void PlayfabCtr::StartStep(Step step) {
  switch (step) {
    case Step::Login:
      Login();
      break;
    case Step::Config:
      LoadConfigVer();
      break;
    case Step::Data:
      LoadCloudData();
      break;
  }
}

void PlayfabCtr::StepFailed(Step step, const BackendError& error) {
  static constexpr const char* kNames[] = {"login", "online configuration", "online data"};
  // The step's value indexes the names, the failure counts and the retry handles alike, so the
  // order of Step and of these arrays must stay the same.
  const int i = static_cast<int>(step);
  LogError(kNames[i], error);
  // Cleared before the offline return: left set, it would make TryReconnect() turn back each time
  // and no further login would be tried.
  reconnectInFlight_ = false;
  // Offline, the periodic reconnect tries again.
  if (offline_) return;
  ++failures_[i];
  // Doubles from the first delay up to the cap. With 1 and 8 seconds, the third failure in a row
  // waits 1 * 2^2 = 4 seconds, and the fifth would give 16 but waits 8. A success sets the count
  // back to 0.
  const float delay =
      std::min(options_.retryMaxSeconds,
               options_.retryFirstSeconds * std::pow(2.0f, static_cast<float>(failures_[i] - 1)));
  // Rounded up, so a delay of half a second is shown as 1 rather than 0.
  status_ = {kTextRetrying, std::to_string(static_cast<int>(std::ceil(delay)))};
  retry_[i] = engine_.DelayedCall(*node_, delay, lanehold::TimeKind::Real,
                                  [this, step] { StartStep(step); });
}

void PlayfabCtr::GoOffline() {
  if (offline_) return;
  offline_ = true;
  status_ = {kTextOffline, ""};
  // Pending boot retries are stopped because WatchOffline() does the retrying from here on; both
  // together would send the same calls twice.
  for (auto& r : retry_) engine_.StopSequence(r);
  // Remembered now so that the first check a second later can tell a network that came back from
  // one that was up all along.
  networkWasUp_ = NetworkUp();
  lanehold::log::Warning(networkWasUp_
                             ? "backend: not answering; the game starts from its local files"
                             : "backend: no network; the game starts from its local files");
  sinceRelogin_ = 0;
  reconnect_ = engine_.DelayedCall(*node_, 1, lanehold::TimeKind::Real, [this] { WatchOffline(); });
}

void PlayfabCtr::WatchOffline() {
  if (isLoadDone) return;
  // Re-armed before the checks below, so that their early return does not end the watch. It ends
  // once isLoadDone is set.
  reconnect_ = engine_.DelayedCall(*node_, 1, lanehold::TimeKind::Real, [this] { WatchOffline(); });
  const bool up = NetworkUp();
  const bool cameBack = up && !networkWasUp_;
  networkWasUp_ = up;
  sinceRelogin_ += 1;
  // A returning network is tried at once, otherwise the interval must have passed. With 30 seconds
  // and a steady network, the thirtieth check makes the attempt. Seconds spent without a network
  // count too.
  if (!up || (!cameBack && sinceRelogin_ < options_.reloginSeconds)) return;
  sinceRelogin_ = 0;
  TryReconnect();
}

void PlayfabCtr::TryReconnect() {
  if (isLoadDone) return;
  // A call of the boot may still be out; its answer carries on from where it is.
  if (reconnectInFlight_) return;
  reconnectInFlight_ = true;
  // A login may have succeeded while the data read after it failed; then only the data is asked
  // for again.
  if (!loggedIn_) {
    Login();
  } else {
    LoadCloudData();
  }
}

// --- Login ---

void PlayfabCtr::Login() {
  // The first attempt creates the two leaderboards and takes the device's id.
  if (MainLeaderboard_ == nullptr) {
    MainLeaderboard_ = std::make_unique<Leaderboards>(NAME_LEADBOARD_);
    PvpLeaderboard_ = std::make_unique<Leaderboards>(NAME_LEADBOARD2_);
    CUSTOMERID = deviceId_;
  }
  reconnectInFlight_ = true;
  client_.LoginWithCustomId(
      CUSTOMERID, true,
      Guarded(alive_, [this](const lanehold::BackendLogin& r) { OnLoginSuccess(r); }),
      Guarded(alive_, [this](const BackendError& e) { StepFailed(Step::Login, e); }));
}

void PlayfabCtr::OnLoginSuccess(const lanehold::BackendLogin& result) {
  reconnectInFlight_ = false;
  failures_[0] = 0;
  loggedIn_ = true;
  if (!offline_) status_ = {};
  // The clock is frozen from here until the server's time arrives.
  SyncClock(nullptr);
  if (DTCtr::ins) {
    GS_USER_PROFILE& profile = DTCtr::GS().GS_UserProfile;
    if (profile.PlayerId.empty()) {
      // A new installation: its display name starts as its player id.
      profile.SetPlayerId(result.playerId);
      SaveSettingLogged();
      Rename(result.playerId);
    } else if (result.hasProfile) {
      PLAYERNAME = result.displayName;
    }
  }
  playerIdKnown.Emit(result.playerId);
  _isLoadLoginDone = true;
  // Offline, PollBootStep() no longer starts any step, so the login itself carries on to the data.
  // The configuration is left out: the running game keeps the local one.
  if (offline_ && !isLoadDone) {
    reconnectInFlight_ = true;
    LoadCloudData();
  }
}

// --- Online configuration ---

void PlayfabCtr::LoadConfigVer() {
  client_.GetTitleData(
      Guarded(alive_,
              [this](const std::map<std::string, std::string>& data) { OnLoadConfigVer(data); }),
      Guarded(alive_, [this](const BackendError& e) { StepFailed(Step::Config, e); }));
}

void PlayfabCtr::OnLoadConfigVer(const std::map<std::string, std::string>& data) {
  // An answer that arrives after the game went offline is dropped, so the configuration does not
  // change under a running game.
  if (offline_) return;
  const auto ver = data.find(CONFIG_VER_);
  int version = 0;
  if (ver == data.end()) {
    StepFailed(Step::Config, {200, "missing_version", "the title data has no VER"});
    return;
  }
  const std::string& text = ver->second;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), version);
  // The whole text must be a number: "12a" parses as 12 but stops before the end and is refused,
  // and so is an empty text. Both count as a failed step and are retried.
  if (ec != std::errc() || end != text.data() + text.size()) {
    StepFailed(Step::Config, {200, "bad_version", "the title data's VER is not an integer"});
    return;
  }
  const GAME_SETTING& gs = DTCtr::GS();
  // Any difference triggers the download, so a lower version on the backend is taken as well. A
  // new game version fetches the document even when the number is unchanged.
  if (version != gs.GS_UserProfile.VerCheckConfig || gs.VerUpdate != lanehold::kVersion) {
    pendingConfigVer_ = version;
    LoadConfigCloudData();
    return;
  }
  DTCtr::LoadLocalConfig();
  failures_[1] = 0;
  _isLoadConfigDone = true;
}

void PlayfabCtr::LoadConfigCloudData() {
  client_.GetTitleData(
      Guarded(
          alive_,
          [this](const std::map<std::string, std::string>& data) { OnLoadConfigCloudData(data); }),
      Guarded(alive_, [this](const BackendError& e) { StepFailed(Step::Config, e); }));
}

void PlayfabCtr::OnLoadConfigCloudData(const std::map<std::string, std::string>& data) {
  if (offline_) return;
  const auto cf = data.find(DATACONFIG_);
  if (cf == data.end()) {
    StepFailed(Step::Config, {200, "missing_config", "the title data has no CF"});
    return;
  }
  try {
    // Parsing comes first because it can throw: a refused document then leaves the configuration
    // in use and the seen version untouched, so the next start asks for it again. The step still
    // counts as done.
    auto config = std::make_unique<ConfigDatas::GameConfigs>(
        lanehold::ParseGameConfigs(cf->second, "the backend's configuration (CF)"));
    _strFileConfigJson = cf->second;
    DTCtr::SetGC(std::move(config));
    log::Attempt("backend: cannot save the configuration", [] { DTCtr::SaveLocalConfig(); });
    // The version counts as seen only once its document is in place, so that a lost
    // answer is fetched again at the next start.
    DTCtr::GS().GS_UserProfile.SetVerCheckConfig(pendingConfigVer_);
    SaveSettingLogged();
  } catch (const std::exception& e) {
    // A document that does not fit the game is refused; the local one stays in use.
    lanehold::log::Error(std::string("backend: ") + e.what() + "; keeping the local configuration");
  }
  failures_[1] = 0;
  _isLoadConfigDone = true;
}

// --- Online data ---

void PlayfabCtr::LoadCloudData() {
  client_.GetUserData(
      Guarded(alive_, [this](const lanehold::BackendPlayerData& a) { OnLoadCloudData(a); }),
      Guarded(alive_, [this](const BackendError& e) { StepFailed(Step::Data, e); }));
}

void PlayfabCtr::TakeCloudCopy(const lanehold::BackendPlayerData& answer) {
  // Taken even when no readable record follows, because the next upload must name the version it
  // replaces.
  dataVersion_ = answer.version;
  dataCloud.reset();
  cloudText_.clear();
  const auto gdt = answer.data.find(GDT_);
  if (gdt == answer.data.end()) return;
  try {
    dataCloud =
        std::make_unique<ClientDatas::GameDatas>(lanehold::ParseGameDataRecord(gdt->second));
    // Set only after the parse has succeeded, so a text that is not empty belongs to the copy in
    // dataCloud.
    cloudText_ = gdt->second;
  } catch (const std::exception& e) {
    lanehold::log::Error(std::string("backend: the cloud copy of the game data cannot be read (") +
                         e.what() + "); the local data is kept");
  }
}

void PlayfabCtr::OnLoadCloudData(const lanehold::BackendPlayerData& answer) {
  reconnectInFlight_ = false;
  failures_[2] = 0;
  TakeCloudCopy(answer);
  // Offline here means that the game is already being played, so its data must not be swapped;
  // only the boot path may replace it.
  const bool live = offline_;
  bool upload = false;
  if (live) {
    MergeIntoRunningGame();
    upload = !cloudAhead_;
  } else {
    CheckAndLoadGameData();
    // The boot uploads when the backend has no readable copy or when the local data was chosen
    // over it. If the cloud copy was taken, both sides already agree.
    upload = dataCloud == nullptr || uploadLocal_;
    status_ = {};
  }
  // Set only after the two copies have been compared, since it lets SaveCloudData() through.
  isLoadDone = true;
  _isLoadDataDone = true;
  engine_.StopSequence(reconnect_);
  if (upload) Upload();
}

void PlayfabCtr::CheckAndLoadGameData() {
  uploadLocal_ = false;
  const bool localExists = DTCtr::CheckFileDataLocal();
  if (localExists) {
    log::Attempt("backend: cannot rewrite the local game data", [] { DTCtr::LoadLocalData(); });
  }
  // A save import since the last start: the player chose that progress over the cloud's.
  const bool imported = localExists && lanehold::TakeSaveImportMark(DTCtr::ins->DataDir());
  if (dataCloud && !imported &&
      (!localExists || lanehold::CloudCopyWins(*dataCloud, DTCtr::GD()))) {
    // Worked out before SetGD(), after which GD() would be the cloud copy itself. The player is
    // told only when local progress existed and the cloud was further along, not on a first start
    // on this device.
    const bool replacedProgress = localExists && lanehold::HasProgress(DTCtr::GD()) &&
                                  lanehold::IsFurtherAlong(*dataCloud, DTCtr::GD());
    // The text is parsed a second time because SetGD() takes ownership; dataCloud stays a separate
    // object that play does not change.
    DTCtr::SetGD(
        std::make_unique<ClientDatas::GameDatas>(lanehold::ParseGameDataRecord(cloudText_)));
    log::Attempt("backend: cannot save the cloud copy locally", [] { DTCtr::SaveLocalData(); });
    if (replacedProgress) notices_.emplace_back(kTextCloudRestored);
    return;
  }
  if (dataCloud) {
    lanehold::log::Info(imported ? "backend: the game data was imported; it replaces the cloud copy"
                                 : "backend: the local game data is further along than the cloud "
                                   "copy; uploading it");
    uploadLocal_ = true;
    return;
  }
  if (!localExists) {
    log::Attempt("backend: cannot write the local game data", [] { DTCtr::LoadLocalData(); });
  }
}

void PlayfabCtr::MergeIntoRunningGame() {
  // The running game keeps its data; a copy on the backend that is further along stays
  // there untouched and wins at the next start.
  cloudAhead_ = dataCloud && lanehold::IsFurtherAlong(*dataCloud, DTCtr::GD());
  if (cloudAhead_) {
    lanehold::log::Warning(
        "backend: the cloud copy is further along than this game; it is "
        "kept and taken at the next start");
  }
}

// --- Uploads ---

void PlayfabCtr::SaveCloudData() {
  // Before the data step is done a save must not upload, as it could replace a cloud copy that
  // nobody has compared yet.
  if (!ins || !ins->isLoadDone || !DTCtr::ins) return;
  ins->Upload();
}

void PlayfabCtr::Upload() {
  if (uploadInFlight_) {
    // Requests made during an upload collapse into one: three saves meanwhile lead to a single
    // further upload, which sends the data as it is by then.
    uploadAgain_ = true;
    return;
  }
  uploadInFlight_ = true;
  if (cloudAhead_) {
    RereadThenUpload();
  } else {
    SendUpload(false);
  }
}

void PlayfabCtr::SendUpload(bool afterConflict) {
  client_.UpdateUserData({{GDT_, GameDataText()}}, dataVersion_,
                         Guarded(alive_,
                                 [this](const int64_t& version) {
                                   dataVersion_ = version;
                                   UploadFinished();
                                 }),
                         Guarded(alive_, [this, afterConflict](const BackendError& e) {
                           // HTTP 409 says that the stored version is no longer dataVersion_. If
                           // this device holds 7 and the backend 9, the re-read brings 9 and the
                           // data is sent once more against it. A conflict on that second attempt
                           // is only logged, which keeps two devices from chasing each other
                           // endlessly.
                           if (e.httpStatus == 409 && !afterConflict) {
                             RereadThenUpload();
                             return;
                           }
                           LogError("game data upload", e);
                           UploadFinished();
                         }));
}

void PlayfabCtr::RereadThenUpload() {
  // uploadInFlight_ stays set through the re-read and the send after it, so each way out must
  // reach UploadFinished(). A path that missed it would leave later saves waiting for good.
  client_.GetUserData(Guarded(alive_,
                              [this](const lanehold::BackendPlayerData& a) {
                                TakeCloudCopy(a);
                                MergeIntoRunningGame();
                                if (cloudAhead_) {
                                  UploadFinished();
                                } else {
                                  SendUpload(true);
                                }
                              }),
                      Guarded(alive_, [this](const BackendError& e) {
                        LogError("game data re-read", e);
                        UploadFinished();
                      }));
}

void PlayfabCtr::UploadFinished() {
  uploadInFlight_ = false;
  if (uploadAgain_) {
    // Cleared before the new upload starts; otherwise its own end would find the flag still set
    // and send again without end.
    uploadAgain_ = false;
    Upload();
  }
}

void PlayfabCtr::FlushUploads(int maxRounds) {
  // One answer can lead to another call, hence the rounds. A conflicting upload with a save
  // waiting behind it takes four: the refusal, the re-read, the second send and the waiting save.
  for (int round = 0; round < maxRounds && IsUploadPending(); ++round) {
    client_.WaitIdle();
    client_.Pump();
  }
}

void PlayfabCtr::SaveProfileLeadboard() {
  // Needs only the login, not the finished data step, because it does not touch the cloud copy.
  if (!ins || !ins->loggedIn_ || !DTCtr::ins) return;
  ins->client_.UpdateAvatarUrl(lanehold::json::ToText(DTCtr::profileLeadboard()), nullptr,
                               [](const BackendError& e) { LogError("leaderboard profile", e); });
}

// --- Name ---

void PlayfabCtr::PlayerRename(std::string strName) {
  if (ins) ins->Rename(std::move(strName));
}

void PlayfabCtr::Rename(std::string strName) {
  client_.UpdateDisplayName(std::move(strName),
                            Guarded(alive_,
                                    [this](const std::string& name) {
                                      // The name changes only when the backend accepts it, and to
                                      // the name in its answer; a refused rename leaves the old
                                      // one in place.
                                      PLAYERNAME = name;
                                      playerNameChanged.Emit();
                                    }),
                            [](const BackendError& e) { LogError("rename", e); });
}

// --- Clock ---

void PlayfabCtr::CheckLocalTimeOffset(const std::function<void(bool ok)>& callBack) {
  if (!ins) {
    if (callBack) callBack(false);
    return;
  }
  ins->SyncClock(callBack);
}

void PlayfabCtr::SyncClock(const std::function<void(bool ok)>& callBack) {
  SetFake(true);
  RequestServerTime(
      [this, callBack](int64_t utcTicks) {
        if (FScript::ins) {
          // Server time minus device time: a device running 5 seconds slow gives an offset of
          // +50,000,000 ticks. It is stored before the clock is released, so the game resumes on
          // the corrected time.
          FScript::Clock().localTimeOffet = utcTicks - FScript::Clock().Device().UtcNowTicks();
        }
        SetFake(false);
        if (callBack) callBack(true);
      },
      [callBack] {
        if (callBack) callBack(false);
      });
}

void PlayfabCtr::SetFakeTime(bool ch) {
  if (ins) ins->SetFake(ch);
}

void PlayfabCtr::SetFake(bool ch) {
  if (!FScript::ins) return;
  lanehold::GameClock& clock = FScript::Clock();
  if (ch) {
    // Freezing twice keeps the first moment, so a repeated sync does not move the frozen time.
    if (clock.isFakeTime) return;
    // Frozen at the moment of freezing: an older timeFake would turn the clock back.
    clock.timeFake = clock.Now();
    clock.isFakeTime = true;
    return;
  }
  clock.isFakeTime = false;
  clock.timeFake = clock.Now();
}

void PlayfabCtr::GetServerTime(std::function<void(int64_t utcTicks)> onDone,
                               std::function<void()> onFail) {
  // Without an instance neither callback runs, so a caller must not wait for one.
  if (ins) ins->RequestServerTime(std::move(onDone), std::move(onFail));
}

void PlayfabCtr::RequestServerTime(std::function<void(int64_t)> onDone,
                                   std::function<void()> onFail) {
  onGetTimeDone = std::move(onDone);
  onGetTimeFail = std::move(onFail);
  // There is one pair of callback slots, and a new request overwrites it. The number ties an
  // answer to its request: if request 2 is made while 1 is out, the answer to 1 is dropped instead
  // of running the callbacks of 2.
  const uint64_t request = ++timeRequest_;
  client_.GetServerTime(Guarded(alive_,
                                [this, request](const int64_t& unixMillis) {
                                  if (request != timeRequest_) return;
                                  // The slots are emptied before the call because the callback may
                                  // ask for the time again; clearing them afterwards would wipe
                                  // the new request's callbacks.
                                  auto done = std::exchange(onGetTimeDone, nullptr);
                                  onGetTimeFail = nullptr;
                                  // A millisecond is 10,000 ticks, so an answer of 1,000 lies
                                  // 10,000,000 ticks after the epoch.
                                  if (done) done(UnixEpochTicks() + unixMillis * 10'000);
                                }),
                        Guarded(alive_, [this, request](const BackendError& e) {
                          LogError("server time", e);
                          if (request != timeRequest_) return;
                          auto fail = std::exchange(onGetTimeFail, nullptr);
                          onGetTimeDone = nullptr;
                          if (fail) fail();
                        }));
}

}  // namespace lanehold
