/*
 * Walks a node in a straight line toward a stored destination, one step per Advance call, and
 * pulls steps that leave the surface back to its nearest point. SetDestination must have accepted
 * a target before Advance moves anything.
 */
#include "engine/nav_agent.hpp"

#include <cmath>

namespace lanehold {

namespace {

bool Finite(Vector3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

bool NavAgent::isOnNavMesh() const {
  if (!node_ || !surface_ || surface_->Empty()) return false;
  const Vector3 p = node_->position();
  return surface_->Contains({p.x, p.y});
}

bool NavAgent::SetDestination(Vector3 target) {
  if (!Finite(target) || !isOnNavMesh() || !surface_->Contains({target.x, target.y})) {
    return false;
  }
  destination_ = target;
  hasPath_ = true;
  return true;
}

float NavAgent::remainingDistance() const {
  if (!hasPath_ || !node_) return 0;
  const Vector3 p = node_->position();
  return std::hypot(destination_.x - p.x, destination_.y - p.y);
}

void NavAgent::Advance(float deltaTime) {
  if (!node_ || !hasPath_ || isStopped) return;
  const float step = speed * deltaTime;
  // Written as a negation so that a NaN step is rejected along with zero and negative ones.
  if (!(step > 0) || !std::isfinite(step)) return;
  const Vector3 p = node_->position();
  const float dx = destination_.x - p.x, dy = destination_.y - p.y;
  const float distance = std::hypot(dx, dy);
  if (distance <= step) {
    node_->SetPosition({destination_.x, destination_.y, p.z});
    hasPath_ = false;
    return;
  }
  // With the target 3 right and 4 up, the distance is 5, and a step of 1 moves the node by (0.6,
  // 0.8).
  Vector2 next{p.x + dx / distance * step, p.y + dy / distance * step};
  // The straight line may leave a union of polygons: slide along the border instead.
  if (surface_ && !surface_->Empty() && !surface_->Contains(next)) {
    next = surface_->ClosestPoint(next);
  }
  node_->SetPosition({next.x, next.y, p.z});
}

}  // namespace lanehold
