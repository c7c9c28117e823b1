#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/signal.hpp"
#include "platform/advert_network.hpp"
#include "platform/analytics_service.hpp"
#include "progression/rewarded_adverts.hpp"

namespace lanehold {

// The game's side of the advert network and the analytics service: both are started by two
// boot steps, and the game's analytics events are sent from here. It keeps one rewarded and
// one interstitial advert loaded, shows a rewarded advert when a feature asks for one and
// hands the outcome to the handlers registered for the feature's reward kind (it is the
// rules' RewardedAdverts). Registers itself as PluginManagersCtr::ins and
// RewardedAdverts::ins; the static operations do nothing (or answer false) while none is
// registered. The engine and the services must outlive it.
class PluginManagersCtr final : public RewardedAdverts {
 public:
  // Real seconds between an advert's close and its reward, and before an advert is shown.
  static constexpr float _timeLoadAd = 1.0f;
  static constexpr float _timeLoadAd2 = 0.2f;
  // The quick notice "no advert now" and its colour.
  static constexpr int kNoticeNoAdvert = 5;
  static constexpr int kNoticeNoAdvertColor = 0;

  PluginManagersCtr(lanehold::Engine& engine, lanehold::AnalyticsService& analytics,
                    lanehold::AdvertNetwork& adverts, lanehold::AdvertSettings advertSettings = {});
  ~PluginManagersCtr();
  PluginManagersCtr(const PluginManagersCtr&) = delete;
  PluginManagersCtr& operator=(const PluginManagersCtr&) = delete;

  static PluginManagersCtr* ins;

  static constexpr const char* _strTrackTimePlaySeconds = "PlayTime_{0}s";
  static constexpr const char* _strTrackTimePlayMinutes = "PlayTime_{0}m";
  static constexpr const char* _strTrackWatchVideo = "WatchVideo_{0}";
  static constexpr const char* _strTrackPassStage = "PassStage_{0}";
  static constexpr const char* _strTrackCounterPrestige = "CounterPrestige_{0}";

  // --- What it tells the rest of the game ---
  // An advert is about to play (true: show the processing overlay, which pauses, and mute)
  // or is over (false: hide it and un-mute).
  lanehold::Signal<bool> processing;

  // The current rewarded advert reported its reward.
  bool checkVideo = false;
  // A rewarded advert is being shown.
  bool isPlayVideo = false;
  // The kind of the rewarded advert being shown.
  int TypeVideo = 0;
  static bool IsPlayVideo() { return ins != nullptr && ins->isPlayVideo; }

  // --- Adverts ---
  // Plays a rewarded advert of kind n, unless the network is unusable, the game clock's
  // return delay runs or an advert plays already; isShowWarning tells the player why none
  // can be shown.
  static void ShowRewardBasedVideo(int n, bool isShowWarning = true);
  // A rewarded advert can be shown now. Otherwise, with isShowWarning, the player hears why
  // (no advert yet, or no network); a missing advert is loaded anew in any case.
  static bool IsLoadAdVideo(bool isShowWarning);
  // An interstitial advert, when the configuration allows them and one is loaded.
  static void ShowInterstitialAd();
  // The end of every advert: the overlay goes, the sound returns, and every feature waiting
  // for an advert is released (its handler hears false).
  static void OnAdClosed();
  // The game clock's return delay after coming back to the foreground runs; pushed by the
  // clock's owner when it starts and ends.
  static void SetReturnDelay(bool isRunning) {
    if (ins) ins->isReturnDelay_ = isRunning;
  }

  // Boot steps, polled until true: each starts its service once, unless the connectivity
  // check has just raised its popup.
  static bool CheckLoadFirebase();
  static bool CheckLoadAd();

  // Sends an event without parameters while the analytics service is usable.
  static void SetTracking(const std::string& str);
  // Play-time milestones, each once per run: `runtimeTicks` of game clock played since the
  // clock started or last resumed.
  static void SetTrackingPlayTime(int64_t runtimeTicks);
  static void SetTrackingVideoCount();
  // Only stages 1, 5, 10, 15 and 20 send an event.
  static void SetTrackingPassStage(int stage);
  static void SetTrackinCounterPrestige(int n);

  bool IsLoadFirebase() const { return _isLoadFirebase; }
  bool IsLoadFirebaseDone() const { return _isLoadFirebaseDone; }
  bool IsLoadAd() const { return _isLoadAd; }
  bool IsLoadAdDone() const { return _isLoadAdDone; }
  bool HasRewardedAd() const { return rewardedLoaded_; }
  bool HasInterstitialAd() const { return interstitialLoaded_; }
  const std::vector<std::string>& SentPlayTimeKeys() const { return _saveCheck; }

 private:
  // RewardedAdverts: the rules' requests and handlers.
  bool DoRequest(int rewardKind) override;
  lanehold::Subscription DoHandle(int rewardKind, Handler handler) override;

  void OnRewardedEvent(lanehold::AdvertEvent event, const std::string& error);
  void OnInterstitialEvent(lanehold::AdvertEvent event, const std::string& error);
  // The reward of kind TypeVideo, after _timeLoadAd of real time.
  void PayReward();

  void InitializeFirebase();
  void InitializeAd();
  void LoadInterstitialAd();
  void LoadRewardedAd();

  lanehold::Engine& engine_;
  std::unique_ptr<lanehold::Node> node_;
  lanehold::AnalyticsService& analytics_;
  lanehold::AdvertNetwork& adverts_;
  lanehold::AdvertSettings advertSettings_;

  bool _isLoadAdDone = false;
  bool _oneLoadAd = true;
  bool _isLoadAd = false;
  bool _isLoadFirebaseDone = false;
  bool _oneLoadFirebase = true;
  bool _isLoadFirebase = false;
  bool rewardedLoaded_ = false;
  bool interstitialLoaded_ = false;
  bool isReturnDelay_ = false;
  std::vector<std::string> _saveCheck;
  int _videoCount = 0;
  // Every feature's handler hears (kind, check) and keeps what is for its kind; OnAdClosed
  // speaks to every kind at once.
  lanehold::Signal<int, bool> handlers_;
};

}  // namespace lanehold
