#pragma once

#include <string_view>

#include "engine/node.hpp"
#include "engine/skeleton.hpp"
#include "engine/vector.hpp"

namespace lanehold {

// The animation operations an enemy's and a troop's skeleton worker share: the looping and
// one-shot animations of track 0, the hit flash on track 1, the tint, the facing and the
// "atk" event. What an attack's event and its end mean is the unit's (OnAtk,
// OnAttackFinished).
class UnitFigure {
 public:
  UnitFigure(lanehold::Skeleton& skeleton, lanehold::Node& skgNode);
  virtual ~UnitFigure() = default;
  UnitFigure(const UnitFigure&) = delete;
  UnitFigure& operator=(const UnitFigure&) = delete;

  // Speed, then the animation looping on track 0 unless it already plays there.
  void SetAnim(std::string_view name, float speed);
  // Once on track 0, reporting its completion, unless it already plays there.
  void SetAnim2(std::string_view name, float speed);
  // The end of a SetAnim2 animation: an attack's end goes to the unit; any other drops its
  // callback.
  void ActionWhenFinishAnim();
  // The hit flash on track 1, over the body's animation.
  void FxHit();
  void EndHit();
  // -1 is white, else entry idColor of the battle's common colours.
  void SetColor(int idColor);
  // Right when the target lies at greater x.
  void SetFaceDirect(bool isRight);
  // Listens to the skeleton's events.
  void SubscribeEvents();
  void HandleEvent(lanehold::Skeleton::TrackEntry& entry, std::string_view eventName);
  // The name track 0 plays; empty when none.
  std::string_view GetCurrentAnim0() const;

  lanehold::Skeleton* _skeleton;
  lanehold::Vector2 _scaleSkg;
  float _vlX = 1;

 protected:
  // The "atk" event of the attack on track 0.
  virtual void OnAtk() = 0;
  // The attack on track 0 completed; replacing the entry also drops this callback.
  virtual void OnAttackFinished() = 0;

 private:
  lanehold::Node* skgNode_;
};

}  // namespace lanehold
