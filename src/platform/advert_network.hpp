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

// An advert network serving interstitial and rewarded adverts. Its callbacks run on the
// game's main thread.
class AdvertNetwork {
 public:
  virtual ~AdvertNetwork() = default;
  // Starts the network; `done` runs once it is ready. May throw when it cannot start.
  virtual void Initialize(const AdvertSettings& settings, std::function<void()> done) = 0;
  // Loads one advert of the unit; `done` runs with an empty error on success.
  virtual void LoadInterstitialAd(const std::string& unitId,
                                  std::function<void(const std::string& error)> done) = 0;
  virtual void LoadRewardedAd(const std::string& unitId, const std::string& keyword,
                              std::function<void(const std::string& error)> done) = 0;
};

}  // namespace lanehold
