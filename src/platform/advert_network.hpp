#pragma once

#include <functional>
#include <string>

namespace lanehold {

// The account settings of an advert network: the application and the two advert units, and
// the keyword every rewarded request carries.
struct AdvertSettings {
  std::string appId;
  std::string interstitialUnitId;
  std::string rewardedUnitId;
  std::string rewardedKeyword;
};

// What a shown advert reports, in this order: opened, then (rewarded adverts only, when the
// viewer watched enough) reward earned, then closed; or failed to show instead of all three.
enum class AdvertEvent { Opened, RewardEarned, Closed, FailedToShow };

// An advert network serving interstitial and rewarded adverts. Its callbacks run on the
// game's main thread; a load may answer inside its call, a show never does.
class AdvertNetwork {
 public:
  using LoadDone = std::function<void(const std::string& error)>;
  // `error` is empty except with FailedToShow.
  using ShowEvents = std::function<void(AdvertEvent event, const std::string& error)>;

  virtual ~AdvertNetwork() = default;
  // Starts the network; `done` runs once it is ready. May throw when it cannot start.
  virtual void Initialize(const AdvertSettings& settings, std::function<void()> done) = 0;
  // Loads one advert of the unit; `done` runs with an empty error on success. A loaded advert
  // stays until it is shown.
  virtual void LoadInterstitialAd(const std::string& unitId, LoadDone done) = 0;
  virtual void LoadRewardedAd(const std::string& unitId, const std::string& keyword,
                              LoadDone done) = 0;
  // Shows the loaded advert of its kind, which is used up by it; `events` hears how it goes.
  // Without a loaded advert it fails to show.
  virtual void ShowInterstitialAd(ShowEvents events) = 0;
  virtual void ShowRewardedAd(ShowEvents events) = 0;
};

}  // namespace lanehold
