#include "platform/headless/simulated_advert_network.hpp"

#include <stdexcept>

namespace lanehold {

void SimulatedAdvertNetwork::Initialize(const AdvertSettings&, std::function<void()> done) {
  if (failToStart) throw std::runtime_error("the simulated advert network refuses to start");
  initialized = true;
  if (done) done();
}

void SimulatedAdvertNetwork::LoadInterstitialAd(
    const std::string&, std::function<void(const std::string& error)> done) {
  ++interstitialLoads;
  if (done) done(initialized ? std::string() : std::string("network not started"));
}

void SimulatedAdvertNetwork::LoadRewardedAd(const std::string&, const std::string& keyword,
                                            std::function<void(const std::string& error)> done) {
  ++rewardedLoads;
  lastKeyword = keyword;
  if (done) done(initialized ? std::string() : std::string("network not started"));
}

}  // namespace lanehold
