#pragma once

#include "platform/advert_network.hpp"

namespace lanehold {

// An advert network of our own that serves from memory: it starts at once (or refuses to,
// for tests of a failed start) and every load succeeds at once.
class SimulatedAdvertNetwork final : public AdvertNetwork {
 public:
  void Initialize(const AdvertSettings& settings, std::function<void()> done) override;
  void LoadInterstitialAd(const std::string& unitId,
                          std::function<void(const std::string& error)> done) override;
  void LoadRewardedAd(const std::string& unitId, const std::string& keyword,
                      std::function<void(const std::string& error)> done) override;

  // Initialize throws.
  bool failToStart = false;
  bool initialized = false;
  int interstitialLoads = 0;
  int rewardedLoads = 0;
  std::string lastKeyword;
};

}  // namespace lanehold
