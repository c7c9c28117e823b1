#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/advert_network.hpp"
#include "platform/analytics_service.hpp"

namespace lanehold {

// The game's side of the advert network and the analytics service: both are started by two
// boot steps, and the game's analytics events are sent from here. Registers itself as
// PluginManagersCtr::ins; the static operations do nothing (or answer false) while none is
// registered. The services must outlive it.
class PluginManagersCtr {
 public:
  PluginManagersCtr(lanehold::AnalyticsService& analytics, lanehold::AdvertNetwork& adverts,
                    lanehold::AdvertSettings advertSettings = {});
  ~PluginManagersCtr();
  PluginManagersCtr(const PluginManagersCtr&) = delete;
  PluginManagersCtr& operator=(const PluginManagersCtr&) = delete;

  static PluginManagersCtr* ins;

  static constexpr const char* _strTrackTimePlaySeconds = "PlayTime_{0}s";
  static constexpr const char* _strTrackTimePlayMinutes = "PlayTime_{0}m";
  static constexpr const char* _strTrackWatchVideo = "WatchVideo_{0}";
  static constexpr const char* _strTrackPassStage = "PassStage_{0}";
  static constexpr const char* _strTrackCounterPrestige = "CounterPrestige_{0}";

  // The current rewarded advert reported its reward.
  bool checkVideo = false;
  // A rewarded advert is being shown.
  bool isPlayVideo = false;
  static bool IsPlayVideo() { return ins != nullptr && ins->isPlayVideo; }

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
  void InitializeFirebase();
  void InitializeAd();
  void LoadInterstitialAd();
  void LoadRewardedAd();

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
  std::vector<std::string> _saveCheck;
  int _videoCount = 0;
};

}  // namespace lanehold
