#pragma once

namespace lanehold {

// The rewarded adverts as the rules see them: a feature asks for an advert of its reward kind
// and hears the outcome through its own AdHandle. The advert service lives above the rules,
// so it implements this and registers itself as RewardedAdverts::ins; while none is
// registered no advert can be shown.
class RewardedAdverts {
 public:
  static inline RewardedAdverts* ins = nullptr;

  // Reward kinds; each feature's handler is reached through its kind.
  static constexpr int kLabSpeedUp = 4;

  // Starts a rewarded advert of the kind; false when none can be shown now.
  static bool Request(int rewardKind) { return ins != nullptr && ins->DoRequest(rewardKind); }

 protected:
  RewardedAdverts() = default;
  ~RewardedAdverts() = default;
  RewardedAdverts(const RewardedAdverts&) = delete;
  RewardedAdverts& operator=(const RewardedAdverts&) = delete;

  virtual bool DoRequest(int rewardKind) = 0;
};

}  // namespace lanehold
