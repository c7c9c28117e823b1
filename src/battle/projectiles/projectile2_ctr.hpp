#pragma once

#include <array>

#include "battle/pooled_object.hpp"
#include "battle/units/battle_unit.hpp"
#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/vector.hpp"

namespace lanehold {

// A short homing shot: it curves toward its target's current position and always lands on it
// after 0.2 to 0.5 s, depending on the distance. What landing does is the kind's FinishTarget.
//
// Node tree: child 0 holds two children with one trail each. It runs itself every frame
// (paused or not) through an engine update on its node and goes back to its pool by
// deactivating that node.
class Projectile2Ctr : public PooledObject {
 public:
  struct TrailRenderer {
    bool enabled = false;
    float time = 0;
  };

  explicit Projectile2Ctr(lanehold::Engine& engine);
  ~Projectile2Ctr() override;

  virtual void Ini() {}
  // A launch from where the orb stands.
  virtual void SetLoad(double dmg, lanehold::Node* obShooter, BattleUnit* targetPos);
  // One frame.
  void RunFlyCharse();
  virtual void FinishTarget() {}

  // --- Read by the renderer and tests ---
  const std::array<TrailRenderer, 2>& Trails() const { return _trail; }
  float GetDuration() const { return _duration; }
  float GetElapsedTime() const { return _elapsedTime; }
  BattleUnit* GetTarget() const { return _targetPos; }
  double GetDamage() const { return _dmg; }

 protected:
  float _duration = 1.5f;
  float _elapsedTime = 0;
  lanehold::Node* _obShooter = nullptr;
  BattleUnit* _targetPos = nullptr;
  lanehold::Vector3 _startPosFixed;
  lanehold::Vector3 _flatPosition;
  bool _checkHeight = false;
  bool _checkWidth = false;
  bool _onOffTrailFx = false;
  std::array<TrailRenderer, 2> _trail;
  double _dmg = 0;

 private:
  lanehold::Node _trailBox;
  std::array<lanehold::Node, 2> _trailNodes;
  lanehold::UpdateHandle _update;
};

}  // namespace lanehold
