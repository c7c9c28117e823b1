/*
 * Flies a homing orb from a fixed start to its target's present position. SetLoad records the
 * start and the side to bow to; RunFlyCharse then advances the clock each frame, and once the
 * duration is used up calls the virtual FinishTarget, which has to end the flight.
 */
#include "battle/projectiles/projectile2_ctr.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lanehold {

Projectile2Ctr::Projectile2Ctr(lanehold::Engine& engine)
    : PooledObject(engine, "OrbCommon"),
      _trailBox(engine, "Trails"),
      _trailNodes{lanehold::Node(engine, "Trail0"), lanehold::Node(engine, "Trail1")} {
  _trailBox.SetParent(&node(), false);
  for (auto& trail : _trailNodes) trail.SetParent(&_trailBox, false);
  _update = engine.AddUpdate(node(), [this](float) { RunFlyCharse(); });
}

Projectile2Ctr::~Projectile2Ctr() {
  node().GetEngine().RemoveUpdate(_update);
}

void Projectile2Ctr::SetLoad(double dmg, lanehold::Node* obShooter, BattleUnit* targetPos) {
  const size_t on = _onOffTrailFx ? 0 : 1;
  _trail[on] = {true, 0.1f};
  _trail[1 - on] = {false, 0};
  _onOffTrailFx = !_onOffTrailFx;

  _dmg = dmg;
  _obShooter = obShooter;
  _targetPos = targetPos;
  _startPosFixed = node().position();
  _elapsedTime = 0;
  if (targetPos == nullptr) {
    // Nothing to fly at: the shot is void.
    node().SetActive(false);
    return;
  }
  const lanehold::Vector3 target = targetPos->GetPosition();
  // Fixed at launch, so a moving target cannot flip the bow to the other side in mid-flight.
  _checkHeight = _startPosFixed.y > target.y;
  _checkWidth = _startPosFixed.x < target.x;
}

void Projectile2Ctr::RunFlyCharse() {
  if (_targetPos == nullptr) return;
  // Tested before the clock advances, so landing comes one frame after the time is used up.
  if (!(_duration > _elapsedTime)) {
    FinishTarget();
    return;
  }
  const lanehold::Vector3 target = _targetPos->GetPosition();
  const lanehold::Vector3 start = _startPosFixed;
  const float dx = target.x - start.x;
  const float dy = target.y - start.y;
  const float dz = target.z - start.z;
  const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  // Recomputed as the target moves: 5 units give 0.35 s, 10 or more give 0.5 s.
  _duration = std::min(distance / 10.0f, 1.0f) * 0.3f + 0.2f;

  _elapsedTime += node().GetEngine().DeltaTime();
  const float u = _elapsedTime / _duration;
  const float t = std::clamp(u, 0.0f, 1.0f);
  _flatPosition = {start.x + dx * t, start.y + dy * t, start.z + dz * t};

  // Zero at both ends and highest halfway; a horizontal distance of 5 lifts the middle by 1 unit.
  const float arcY = (1 - (2 * u - 1) * (2 * u - 1)) * std::min(std::fabs(dx) / 10.0f, 1.0f) * 2;
  _flatPosition.y += _checkHeight ? arcY : -arcY;
  const float arcX =
      std::sin(u * std::numbers::pi_v<float>) * std::min(std::fabs(dy) / 10.0f, 1.0f) * 2;
  _flatPosition.x += _checkWidth ? arcX : -arcX;

  node().SetPosition(_flatPosition);
}

}  // namespace lanehold
