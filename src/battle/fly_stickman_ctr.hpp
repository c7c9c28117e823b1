#pragma once

#include <vector>

#include "battle/countdowns.hpp"
#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/skeleton.hpp"
#include "engine/skeleton_data.hpp"
#include "engine/vector.hpp"
#include "progression/progression_events.hpp"

namespace lanehold {

// The flying bonus: every three to three and a half minutes of game time a stickman in a
// balloon basket crosses the sky along the layout's route, carrying gold (about two times
// in three) or gems. A tap hangs it in the air and tells the layers above (which offer the
// reward for a rewarded advert); a claim pays the reward from the camera's position and sends
// the figure dashing to the end of its route. Untouched, it finishes its route and the next
// flight is scheduled.
//
// Waiting (hidden) -> Flying -> Finished (back to Waiting), or Flying -> Paused (tapped) ->
// Flying again (let go) or Claimed (dash to the end) -> Waiting.
//
// Owned by the battle controller, under the battle root, and registered as FlyStickmanCtr::ins;
// the static operations do nothing while none is registered. The wait runs in game time on
// the controller's own node, so it stops while the game is paused and runs faster at a higher
// game speed; the flight moves only while the battle is active.
class FlyStickmanCtr {
 public:
  static constexpr float kWaitMin = 180;
  static constexpr float kWaitMax = 210;
  static constexpr float kSpeedMin = 0.5f;
  static constexpr float kSpeedMax = 0.8f;
  // The dash after a claim, in world units per second.
  static constexpr float kClaimSpeed = 10;
  // A waypoint counts as reached below this squared distance.
  static constexpr float kReachedSq = 0.3f;
  // Reward kinds.
  static constexpr int kGold = 0;
  static constexpr int kGem = 1;
  static constexpr float kRatioGold = 65;
  static constexpr float kRatioGem = 35;
  static constexpr double kGemReward = 12;
  // Gold: the run's best single-level upgrade price times this, or the floor while no upgrade
  // was bought yet.
  static constexpr double kGoldPerBestUpgrade = 10;
  static constexpr double kGoldWithoutUpgrade = 12;

  // `route` has at least two points (the layout checks it); its first is where the figure
  // waits hidden. The first flight is scheduled once the battle root is shown (SetFinishFly).
  FlyStickmanCtr(lanehold::Engine& engine, lanehold::Node& parent,
                 const std::vector<lanehold::Vector2>& route, const lanehold::SkeletonData& figure);
  ~FlyStickmanCtr();
  FlyStickmanCtr(const FlyStickmanCtr&) = delete;
  FlyStickmanCtr& operator=(const FlyStickmanCtr&) = delete;

  static FlyStickmanCtr* ins;

  // Hides the figure on the first waypoint and schedules the next flight.
  void SetFinishFly();
  // The flight starts: a new reward and speed, from the first waypoint towards the second.
  void SetStartFly();
  void SetValueReward();
  // One frame of the flight: only while flying, not paused and the battle active.
  void RunFly(float deltaTime);
  void StickmanRunFly(float deltaTime);
  void SetFace();
  void StickmanGotoStartPos();
  // The figure was tapped: only while flying and not claimed. It hangs in the air and the
  // layers above hear of it (BattleEvents::flyerTapped).
  static void BtClick();
  // The reward is paid (BattleEvents::flyerClaimed) and the figure dashes to the end of its
  // route: only while flying and not claimed yet. The carried reward is no longer drawn.
  static void SetClaim();
  static void SetPause(bool isPause);
  // A new run or a replayed level: a flight nobody is dealing with is taken off the screen
  // and the next one scheduled. A tapped one (its offer open) or a claimed one goes on, and
  // a wait keeps running.
  void SetClearFly();

  bool IsFly() const { return _isFly; }
  bool IsClaim() const { return _isClaim; }
  bool IsPause() const { return _isPause; }
  // 0 gold, 1 gems.
  int GetResourceType() const { return _resourceType; }
  lanehold::Currency GetCurrency() const {
    return _resourceType == kGem ? lanehold::Currency::Gem : lanehold::Currency::Gold;
  }
  double GetValueReward() const { return _valueReward; }
  float GetSpeed() const { return _speed; }
  int GetIndex() const { return _index; }
  // +1 facing right, -1 facing left.
  float GetFace() const { return _face.x; }
  const std::vector<lanehold::Vector2>& GetRoute() const { return _pos; }
  // The wait until the next flight (running while waiting).
  const Countdowns& GetDuration() const { return _duration; }

  // The figure: its root (active while flying), its body (scaled by the facing) and pose.
  lanehold::Node& Stickman() { return _stickman; }
  const lanehold::Node& Stickman() const { return _stickman; }
  const lanehold::Node& CharNode() const { return _char; }
  const lanehold::Skeleton& Skeleton() const { return _skg; }

 private:
  std::vector<lanehold::Vector2> _pos;
  lanehold::Node _box;
  lanehold::Node _stickman;
  lanehold::Node _char;
  lanehold::Skeleton _skg;
  Countdowns _duration;
  lanehold::UpdateHandle _update;
  lanehold::UpdateHandle _animate;
  bool _isFly = false;
  bool _isClaim = false;
  bool _isPause = false;
  int _resourceType = kGold;
  double _valueReward = 0;
  float _speed = 0;
  int _index = 0;
  float _xFace = 0;
  lanehold::Vector2 _face{1, 1};
};

}  // namespace lanehold
