#pragma once

#include <vector>

#include "engine/signal.hpp"
#include "progression/rewarded_adverts.hpp"

namespace lanehold {

namespace test {

// The rewarded adverts as a test sees them: registered as RewardedAdverts::ins for its
// lifetime, it records the kinds asked for and starts an advert while `available`. The test
// reports the advert's outcome to the feature itself; registered handlers hear nothing.
class RecordingRewardedAdverts final : public RewardedAdverts {
 public:
  RecordingRewardedAdverts() : previous_(ins) { ins = this; }
  ~RecordingRewardedAdverts() {
    if (ins == this) ins = previous_;
  }

  bool available = true;
  std::vector<int> kinds;

 private:
  bool DoRequest(int rewardKind) override {
    kinds.push_back(rewardKind);
    return available;
  }
  Subscription DoHandle(int, Handler) override { return {}; }

  RewardedAdverts* previous_;
};

}  // namespace test

}  // namespace lanehold
