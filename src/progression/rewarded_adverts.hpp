#pragma once

#include <functional>
#include <utility>

#include "engine/signal.hpp"

namespace lanehold {

// The rewarded adverts as the rules see them: a feature asks for an advert of its reward kind
// and hears the outcome through the handler it registered for that kind: true pays the
// reward, false only releases what the feature locked while it waited. The advert service
// lives above the rules, so it implements this and registers itself as RewardedAdverts::ins;
// while none is registered no advert can be shown and registering hears nothing.
class RewardedAdverts {
 public:
  static inline RewardedAdverts* ins = nullptr;

  // Reward kinds; each feature's handler is reached through its kind. Any other kind pays
  // nothing unless a handler registers for it.
  static constexpr int kPowerBoosters = 0;
  static constexpr int kFreeSummon = 1;
  static constexpr int kFreeGems = 2;
  static constexpr int kFlyingStickman = 3;
  static constexpr int kLabSpeedUp = 4;
  static constexpr int kQuestGemBox = 5;

  using Handler = std::function<void(bool check)>;

  // Starts a rewarded advert of the kind; false when none can be shown now.
  static bool Request(int rewardKind) { return ins != nullptr && ins->DoRequest(rewardKind); }
  // The handler hears the outcome of every advert of its kind (true or false) and the release
  // of every closed advert (false), until the subscription ends.
  static Subscription Handle(int rewardKind, Handler handler) {
    return ins != nullptr ? ins->DoHandle(rewardKind, std::move(handler)) : Subscription{};
  }

 protected:
  RewardedAdverts() = default;
  ~RewardedAdverts() = default;
  RewardedAdverts(const RewardedAdverts&) = delete;
  RewardedAdverts& operator=(const RewardedAdverts&) = delete;

  virtual bool DoRequest(int rewardKind) = 0;
  virtual Subscription DoHandle(int rewardKind, Handler handler) = 0;
};

}  // namespace lanehold
