#pragma once

#include <functional>

namespace lanehold {

// The two services above progression that the lab's speed-ups need: a delay on the main loop
// in real time, and the rewarded advert. The Game plugs them in and registers the instance as
// LabServices::ins; tests install their own. Without a delay the speed-up applies at once;
// without an advert service no advert can be shown, so the advert speed-up does nothing.
class LabServices {
 public:
  static LabServices* ins;

  // Runs `action` once after `realSeconds` of real time.
  std::function<void(float realSeconds, std::function<void()> action)> delayRealSeconds;
  // Requests a rewarded advert of the given reward kind; false when none can be shown. The
  // advert's answer comes back through LabPages::SlotManagers::AdHandle.
  std::function<bool(int rewardKind)> requestRewardedAd;

  static void DelayRealSeconds(float realSeconds, std::function<void()> action) {
    if (ins && ins->delayRealSeconds) {
      ins->delayRealSeconds(realSeconds, std::move(action));
    } else if (action) {
      action();
    }
  }
  static bool RequestRewardedAd(int rewardKind) {
    return ins && ins->requestRewardedAd && ins->requestRewardedAd(rewardKind);
  }
};

// Reward kind of the lab speed-up advert.
inline constexpr int kRewardKindLabSpeedUp = 4;

}  // namespace lanehold
