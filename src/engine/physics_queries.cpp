/*
 * Keeps circle colliders in reusable slots and answers overlap queries by scanning them all. Add
 * takes a freed slot or appends one; Remove frees the slot and moves its generation on, so Get
 * refuses handles issued for an earlier occupant. Both queries apply the same filter, read node
 * positions at query time and return pointers into the slot array. An Add that grows the array
 * invalidates those pointers, so keep handles across calls instead.
 */
#include "engine/physics_queries.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lanehold {

namespace {

bool Counts(const CircleCollider& c, uint32_t layers) {
  return c.enabled && c.node && c.node->activeInHierarchy() && (c.layers & layers) != 0;
}

Vector2 CenterOf(const CircleCollider& c) {
  const Vector3 p = c.node->position();
  return {p.x, p.y};
}

}  // namespace

ColliderHandle PhysicsQueries::Add(Node& node, float radius, void* owner, uint32_t layers) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  slot.used = true;
  slot.collider = CircleCollider{&node, radius, layers, owner, true};
  return {index, slot.generation};
}

void PhysicsQueries::Remove(ColliderHandle handle) {
  // Without this check a second Remove would put the same index on the free list twice, and two
  // later colliders would share one slot.
  if (!Get(handle)) return;
  Slot& slot = slots_[handle.index];
  slot.used = false;
  slot.collider = CircleCollider{};
  // Generation 0 means "no handle": skip it when wrapping.
  if (++slot.generation == 0) slot.generation = 1;
  free_.push_back(handle.index);
}

CircleCollider* PhysicsQueries::Get(ColliderHandle handle) {
  if (handle.IsNone() || handle.index >= slots_.size()) return nullptr;
  Slot& slot = slots_[handle.index];
  if (!slot.used || slot.generation != handle.generation) return nullptr;
  return &slot.collider;
}

void PhysicsQueries::OverlapCircle(Vector2 center, float radius, std::vector<CircleCollider*>& out,
                                   uint32_t layers) const {
  out.clear();
  for (const Slot& slot : slots_) {
    if (!slot.used || !Counts(slot.collider, layers)) continue;
    const float reach = radius + slot.collider.radius;
    // Squaring would hide a negative sum: radii -3 and 1 give -2, which squares to 4. The negated
    // test also skips NaN.
    if (!(reach > 0)) continue;
    const Vector2 p = CenterOf(slot.collider);
    const float dx = p.x - center.x, dy = p.y - center.y;
    // Strict: circles that only touch do not overlap.
    if (dx * dx + dy * dy < reach * reach)
      out.push_back(const_cast<CircleCollider*>(&slot.collider));
  }
}

void PhysicsQueries::OverlapBox(Vector2 center, Vector2 size, float angleDegrees,
                                std::vector<CircleCollider*>& out, uint32_t layers) const {
  out.clear();
  const float halfW = std::abs(size.x) / 2, halfH = std::abs(size.y) / 2;
  const float r = angleDegrees * std::numbers::pi_v<float> / 180.0f;
  const float cs = std::cos(r), sn = std::sin(r);
  for (const Slot& slot : slots_) {
    if (!slot.used || !Counts(slot.collider, layers)) continue;
    const Vector2 p = CenterOf(slot.collider);
    // Into the box's own frame (turned back by the angle).
    const float dx = p.x - center.x, dy = p.y - center.y;
    // At 90 degrees an offset of (0, 3) becomes about (3, 0), so it is measured against the half
    // width.
    const float lx = dx * cs + dy * sn, ly = -dx * sn + dy * cs;
    // Distance beyond the side, zero within it: lx 5 with half width 3 leaves 2.
    const float ox = lx - std::clamp(lx, -halfW, halfW);
    const float oy = ly - std::clamp(ly, -halfH, halfH);
    const float d2 = ox * ox + oy * oy;
    const float cr = slot.collider.radius;
    // A centre inside the box always overlaps; outside, the gap must be under the radius.
    const bool inside = std::abs(lx) <= halfW && std::abs(ly) <= halfH;
    if (inside || (cr > 0 && d2 < cr * cr)) {
      out.push_back(const_cast<CircleCollider*>(&slot.collider));
    }
  }
}

size_t PhysicsQueries::Count() const {
  return slots_.size() - free_.size();
}

}  // namespace lanehold
