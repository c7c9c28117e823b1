/*
 * Starts an analytics service and an advert network once each, then runs adverts and milestone
 * events on top of them. A rewarded request passes its checks, raises the processing signal, waits
 * a short real-time delay and shows the advert; the network's events then lead to OnAdClosed,
 * either directly or by way of PayReward. OnAdClosed lowers the signal and releases the waiting
 * handlers, so a show that has begun must end there. Interstitials share that delay and that
 * ending but pay nothing. Adverts stay off until the network's ready callback sets _isLoadAd.
 */
#include "online/plugin_managers_ctr.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <exception>

#include "online/p_check_connection_ctr.hpp"
#include "progression/config/game_configs.hpp"
#include "progression/dt_ctr.hpp"
#include "progression/progression_events.hpp"
#include "state/build_settings.hpp"
#include "util/date_time.hpp"
#include "util/f_script.hpp"
#include "util/log.hpp"

namespace lanehold {

PluginManagersCtr* PluginManagersCtr::ins = nullptr;

namespace {

constexpr std::array<int64_t, 2> kPlayTimeSeconds{30, 45};
constexpr std::array<int64_t, 12> kPlayTimeMinutes{1, 2, 3, 4, 5, 10, 15, 20, 25, 30, 60, 90};
constexpr std::array<int, 5> kTrackedStages{1, 5, 10, 15, 20};
// The kind OnAdClosed speaks to: every handler hears it.
constexpr int kEveryKind = -1;

// The format arrives as a runtime pointer, which fmt's compile-time check cannot take, hence
// fmt::runtime. "PassStage_{0}" with "5" gives "PassStage_5".
std::string Fill(const char* format, const std::string& value) {
  return fmt::format(fmt::runtime(format), value);
}

}  // namespace

PluginManagersCtr::PluginManagersCtr(lanehold::Engine& engine,
                                     lanehold::AnalyticsService& analytics,
                                     lanehold::AdvertNetwork& adverts,
                                     lanehold::AdvertSettings advertSettings)
    : engine_(engine),
      node_(std::make_unique<lanehold::Node>(engine, "PluginManagersCtr")),
      analytics_(analytics),
      adverts_(adverts),
      advertSettings_(std::move(advertSettings)) {
  node_->SetParent(&engine.Root(), false);
  ins = this;
  RewardedAdverts::ins = this;
}

PluginManagersCtr::~PluginManagersCtr() {
  // The delayed calls are tied to node_ and hold a raw pointer to this object, so a pending show
  // or reward must be stopped before the members go.
  engine_.StopAllSequences(*node_);
  // A newer instance may have taken over the registration; it must stay registered when the older
  // one dies.
  if (ins == this) ins = nullptr;
  if (RewardedAdverts::ins == this) RewardedAdverts::ins = nullptr;
}

bool PluginManagersCtr::CheckLoadFirebase() {
  if (!ins) return false;
  // The flag is tested first, so once the start was tried, later polls no longer touch the
  // connectivity popup. If Show answers true, the flag stays set and the next poll tries again.
  if (ins->_oneLoadFirebase && !PCheckConnectionCtr::Show()) {
    ins->_oneLoadFirebase = false;
    ins->InitializeFirebase();
  }
  return ins->_isLoadFirebaseDone;
}

bool PluginManagersCtr::CheckLoadAd() {
  if (!ins) return false;
  if (ins->_oneLoadAd && !PCheckConnectionCtr::Show()) {
    ins->_oneLoadAd = false;
    ins->InitializeAd();
  }
  // The network may become ready after InitializeAd has returned, so this can stay false for
  // several polls after the start.
  return ins->_isLoadAdDone;
}

void PluginManagersCtr::InitializeFirebase() {
  std::string status;
  bool ok = false;
  try {
    ok = analytics_.CheckAndFixDependencies(status);
    if (ok) {
      analytics_.EnableCrashReporting();
      analytics_.LogEvent("login");
    }
  } catch (const std::exception& e) {
    // The exception can come from the calls made after ok became true, so it has to be reset here.
    ok = false;
    status = e.what();
  }
  if (!ok) lanehold::log::Error("Could not resolve all analytics dependencies: " + status);
  _isLoadFirebase = ok;
  // Done means tried, not usable: a failure also lets the boot step finish, and _isLoadFirebase
  // alone decides whether events are sent.
  _isLoadFirebaseDone = true;
}

void PluginManagersCtr::InitializeAd() {
  try {
    lanehold::CheckAdvertSettings(advertSettings_);
    adverts_.Initialize(advertSettings_, [this] {
      LoadInterstitialAd();
      LoadRewardedAd();
      _isLoadAd = true;
      _isLoadAdDone = true;
    });
  } catch (const std::exception& e) {
    lanehold::log::Error(std::string("advert network failed to start: ") + e.what());
    // With the step done but _isLoadAd false, polling ends and the show requests are turned away.
    _isLoadAd = false;
    _isLoadAdDone = true;
  }
}

void PluginManagersCtr::LoadInterstitialAd() {
  // Cleared before the request because a load may answer inside its call; clearing it afterwards
  // would wipe out that success.
  interstitialLoaded_ = false;
  adverts_.LoadInterstitialAd(advertSettings_.interstitialUnitId, [this](const std::string& e) {
    interstitialLoaded_ = e.empty();
    if (!e.empty()) {
      lanehold::log::Warning("interstitial ad failed to load an ad with error : " + e);
    }
  });
}

void PluginManagersCtr::LoadRewardedAd() {
  rewardedLoaded_ = false;
  adverts_.LoadRewardedAd(
      advertSettings_.rewardedUnitId, advertSettings_.rewardedKeyword,
      [this](const std::string& e) {
        rewardedLoaded_ = e.empty();
        if (!e.empty()) {
          lanehold::log::Warning("Rewarded ad failed to load an ad with error : " + e);
        }
      });
}

// --- Rewarded and interstitial adverts ---

bool PluginManagersCtr::DoRequest(int rewardKind) {
  // ShowRewardBasedVideo returns nothing, so the flag is compared before and after. If an advert
  // was playing already, it is true both times and the answer is false.
  const bool playing = isPlayVideo;
  ShowRewardBasedVideo(rewardKind, true);
  return !playing && isPlayVideo;
}

lanehold::Subscription PluginManagersCtr::DoHandle(int rewardKind, Handler handler) {
  // A handler for kind 3 hears (3, true) and (kEveryKind, false), but not (4, true).
  return handlers_.Subscribe([rewardKind, handler = std::move(handler)](int kind, bool check) {
    if (kind == rewardKind || kind == kEveryKind) handler(check);
  });
}

void PluginManagersCtr::ShowRewardBasedVideo(int n, bool isShowWarning) {
  // One advert at a time: a second request would change the kind the first one pays.
  if (!ins || !ins->_isLoadAd || ins->isReturnDelay_ || ins->isPlayVideo) return;
  ins->TypeVideo = n;
  if (!IsLoadAdVideo(isShowWarning)) return;
  // Stays set until OnAdClosed, through the reward delay too, so requests made meanwhile are
  // refused before they can change TypeVideo.
  ins->isPlayVideo = true;
  ins->processing.Emit(true);
  PluginManagersCtr* self = ins;
  // Real time is used because the processing overlay pauses the game, and a delay on game time
  // could stall.
  ins->engine_.DelayedCall(*ins->node_, _timeLoadAd2, lanehold::TimeKind::Real, [self] {
    // The flag is read again after the delay. Without an advert the request still ends through
    // OnAdClosed, so the overlay goes and the handlers hear false.
    if (!self->rewardedLoaded_) {
      OnAdClosed();
      return;
    }
    self->rewardedLoaded_ = false;
    self->adverts_.ShowRewardedAd([self](lanehold::AdvertEvent event, const std::string& error) {
      self->OnRewardedEvent(event, error);
    });
  });
}

bool PluginManagersCtr::IsLoadAdVideo(bool isShowWarning) {
  if (!ins || !ins->_isLoadAd) return false;
  if (FScript::CheckConect()) {
    if (ins->rewardedLoaded_) return true;
    if (isShowWarning) ProgressionEvents::QuickNotice(kNoticeNoAdvert, kNoticeNoAdvertColor);
    // The answer is false even if this load succeeds inside the call, so the player has to ask
    // again. Only this connected branch requests a load.
    ins->LoadRewardedAd();
    return false;
  }
  // The connectivity popup, or the notice when it is up already (or the game needs no
  // network of its own and has no popup to raise).
  if (isShowWarning && !PCheckConnectionCtr::Show()) {
    ProgressionEvents::QuickNotice(kNoticeNoAdvert, kNoticeNoAdvertColor);
  }
  return false;
}

void PluginManagersCtr::OnRewardedEvent(lanehold::AdvertEvent event, const std::string& error) {
  switch (event) {
    case lanehold::AdvertEvent::Opened:
      // Only a reward reported after the advert opened counts.
      checkVideo = false;
      break;
    case lanehold::AdvertEvent::RewardEarned:
      checkVideo = true;
      break;
    case lanehold::AdvertEvent::Closed:
      // Opened, RewardEarned, Closed schedules the reward one real second later; Opened, Closed
      // ends at once. The flag is cleared before the delay, so one report of a reward schedules
      // one payment.
      if (checkVideo) {
        checkVideo = false;
        engine_.DelayedCall(*node_, _timeLoadAd, lanehold::TimeKind::Real, [this] { PayReward(); });
      } else {
        OnAdClosed();
      }
      LoadRewardedAd();
      break;
    case lanehold::AdvertEvent::FailedToShow:
      // This event comes instead of the other three, so the show has to be ended here.
      OnAdClosed();
      LoadRewardedAd();
      lanehold::log::Warning("Rewarded ad failed to open full screen content with error : " +
                             error);
      break;
  }
}

// The handlers of the kind hear true first, and then OnAdClosed sends them false as well, so a
// handler must not take that false as undoing the reward. isPlayVideo is still set during the
// first signal, so a new request made from there is refused.
void PluginManagersCtr::PayReward() {
  handlers_.Emit(TypeVideo, true);
  SetTrackingVideoCount();
  OnAdClosed();
}

void PluginManagersCtr::ShowInterstitialAd() {
  if (!ins || !DTCtr::ins || !DTCtr::GC().System.IsShowInterstitialAd) return;
  // A refusal is silent: no processing signal is raised and OnAdClosed does not follow.
  if (!ins->_isLoadAd || !ins->interstitialLoaded_) return;
  ins->processing.Emit(true);
  PluginManagersCtr* self = ins;
  ins->engine_.DelayedCall(*ins->node_, _timeLoadAd2, lanehold::TimeKind::Real, [self] {
    self->interstitialLoaded_ = false;
    self->adverts_.ShowInterstitialAd(
        [self](lanehold::AdvertEvent event, const std::string& error) {
          self->OnInterstitialEvent(event, error);
        });
  });
}

void PluginManagersCtr::OnInterstitialEvent(lanehold::AdvertEvent event, const std::string& error) {
  if (event != lanehold::AdvertEvent::Closed && event != lanehold::AdvertEvent::FailedToShow) {
    return;
  }
  if (event == lanehold::AdvertEvent::FailedToShow) {
    lanehold::log::Warning("interstitial ad failed to open full screen content with error : " +
                           error);
  }
  OnAdClosed();
  LoadInterstitialAd();
}

void PluginManagersCtr::OnAdClosed() {
  if (!ins) return;
  // Cleared before the signals go out, so their listeners already see that no advert is playing.
  ins->isPlayVideo = false;
  ins->processing.Emit(false);
  ins->handlers_.Emit(kEveryKind, false);
}

// --- Analytics ---

void PluginManagersCtr::SetTracking(const std::string& str) {
  // Events sent while the service is unusable are dropped, not queued.
  if (!ins || !ins->_isLoadFirebase) return;
  ins->analytics_.LogEvent(str);
}

void PluginManagersCtr::SetTrackingPlayTime(int64_t runtimeTicks) {
  if (!ins) return;
  // Negative ticks count as zero and both divisions round down: 95 seconds give 1 minute, which
  // reaches the milestones 30s, 45s and 1m.
  const int64_t seconds = std::max<int64_t>(runtimeTicks, 0) / lanehold::kTicksPerSecond;
  const int64_t minutes = seconds / 60;
  auto& sent = ins->_saveCheck;
  const auto track = [&sent](int64_t threshold, int64_t played, const char* keyFormat,
                             const char* eventFormat) {
    const std::string value = std::to_string(threshold);
    const std::string key = Fill(keyFormat, value);
    // The key carries its unit because 30 is in both lists: "30s" and "30m" are separate
    // milestones. The sent list also stops repeats when the played time starts over after a
    // resume.
    if (played < threshold || std::find(sent.begin(), sent.end(), key) != sent.end()) return;
    sent.push_back(key);
    SetTracking(Fill(eventFormat, value));
  };
  for (const int64_t t : kPlayTimeSeconds) track(t, seconds, "{0}s", _strTrackTimePlaySeconds);
  for (const int64_t t : kPlayTimeMinutes) track(t, minutes, "{0}m", _strTrackTimePlayMinutes);
}

void PluginManagersCtr::SetTrackingVideoCount() {
  if (!ins) return;
  const int n = ++ins->_videoCount;
  // Counts 1 to 4 and those above 12 send nothing. One digit gets a leading zero: 7 gives
  // "WatchVideo_07", 11 gives "WatchVideo_11".
  if (n >= 5 && n <= 9) {
    SetTracking(Fill(_strTrackWatchVideo, "0" + std::to_string(n)));
  } else if (n >= 10 && n <= 12) {
    SetTracking(Fill(_strTrackWatchVideo, std::to_string(n)));
  }
}

void PluginManagersCtr::SetTrackingPassStage(int stage) {
  if (std::find(kTrackedStages.begin(), kTrackedStages.end(), stage) == kTrackedStages.end()) {
    return;
  }
  SetTracking(Fill(_strTrackPassStage, std::to_string(stage)));
}

void PluginManagersCtr::SetTrackinCounterPrestige(int n) {
  SetTracking(Fill(_strTrackCounterPrestige, std::to_string(n)));
}

}  // namespace lanehold
