/*
 * Keeps the node tree and works out world transforms by walking up the parents on demand, with no
 * cached world values. The active state is cached instead: SetActive and SetParent push changes
 * down through RefreshActive, which also counts the deactivations that end hosted sequences.
 */
#include "engine/node.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/engine.hpp"

namespace lanehold {

namespace {

Vector2 Rotate(Vector2 v, float degrees) {
  if (degrees == 0) return v;
  const float r = degrees * std::numbers::pi_v<float> / 180.0f;
  const float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

Node::Node(Engine& engine, std::string nodeName) : name(std::move(nodeName)), engine_(&engine) {
  handle_ = engine.RegisterNode(this);
  instanceId_ = engine.NextInstanceId();
}

Node::~Node() {
  SetParent(nullptr, false);
  // Clears parent_ directly, because SetParent would erase from children_ during this loop. The
  // children keep their local transforms, so their world place can change.
  for (Node* child : children_) {
    child->parent_ = nullptr;
    child->RefreshActive(true);
  }
  engine_->UnregisterNode(handle_);
}

void Node::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActive(parent_ == nullptr || parent_->activeInHierarchy_);
}

void Node::RefreshActive(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  // An unchanged result ends the walk, since the nodes below depend only on this value and their
  // own flags.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (!now) ++deactivations_;
  for (Node* child : children_) child->RefreshActive(now);
}

void Node::SetParent(Node* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  for (const Node* p = newParent; p; p = p->parent_) {
    if (p == this) return;  // would make a cycle
  }
  // Read before the parent changes, because these values are composed through the old one.
  const Vector3 world = position();
  const Vector2 scale = lossyScale();
  const float rotation = rotationZ();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  }
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
    const Vector2 ps = parent_ ? parent_->lossyScale() : Vector2{1, 1};
    // A world scale of 6 under a parent scale of 2 becomes 3 locally. A zero parent scale cannot
    // be divided out, so the world scale is kept as it is.
    localScale = {ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y};
    localRotationZ = rotation - (parent_ ? parent_->rotationZ() : 0);
  }
  RefreshActive(parent_ == nullptr || parent_->activeInHierarchy_);
}

Node* Node::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Node::GetSiblingIndex() const {
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// The index counts among the siblings without this node: moving A to 1 in A, B, C gives B, A, C.
// An index out of range puts it last.
void Node::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  if (index < 0 || index > static_cast<int>(siblings.size())) {
    index = static_cast<int>(siblings.size());
  }
  siblings.insert(siblings.begin() + index, this);
}

// Needs a parent. Scale comes before rotation: local (1, 0) under a parent at (10, 0), scaled by 2
// and turned 90 degrees, lands at (10, 2).
Vector3 Node::ComposedPosition() const {
  const Vector3 pp = parent_->position();
  const Vector2 ps = parent_->lossyScale();
  const Vector2 offset =
      Rotate({localPosition.x * ps.x, localPosition.y * ps.y}, parent_->rotationZ());
  return {pp.x + offset.x, pp.y + offset.y, pp.z + localPosition.z};
}

void Node::SetPosition(Vector3 world) {
  localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

// Undoes ComposedPosition in reverse order: offset, rotation, then scale. An axis with zero scale
// is left undivided.
Vector3 Node::InverseTransformPoint(Vector3 world) const {
  const Vector3 p = position();
  const Vector2 s = lossyScale();
  const Vector2 d = Rotate({world.x - p.x, world.y - p.y}, -rotationZ());
  return {s.x != 0 ? d.x / s.x : d.x, s.y != 0 ? d.y / s.y : d.y, world.z - p.z};
}

Vector2 Node::lossyScale() const {
  if (!parent_) return localScale;
  const Vector2 ps = parent_->lossyScale();
  return {ps.x * localScale.x, ps.y * localScale.y};
}

float Node::rotationZ() const {
  return localRotationZ + (parent_ ? parent_->rotationZ() : 0);
}

float Node::worldAlpha() const {
  return alpha * (parent_ ? parent_->worldAlpha() : 1);
}

}  // namespace lanehold
