#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "battle/battle_text.hpp"
#include "battle/units/battle_unit.hpp"
#include "engine/engine.hpp"
#include "engine/nav_agent.hpp"
#include "engine/node.hpp"
#include "engine/physics_queries.hpp"
#include "engine/skeleton.hpp"
#include "engine/skeleton_data.hpp"
#include "engine/vector.hpp"

namespace lanehold {

// What an enemy and an army troop are made of on the battlefield, apart from their rules: the
// node tree under the unit's own node (child 0 the skeleton graphic, 1 the head box with the
// health text, 2 the effects box, 3 the box of the attack points), the figure, the navigation
// agent, the collider on the query layer and the unit's one per-frame update.
class UnitBody {
 public:
  static constexpr float kColliderRadius = 0.3f;
  static constexpr int kAttackPointCount = 8;

  struct Shape {
    // Offsets of the attack points from the unit; fewer than eight are filled from a circle
    // of radius 0.7 with the angles below (in degrees).
    const std::vector<lanehold::Vector2>* attackPoints = nullptr;
    std::array<float, kAttackPointCount> fallbackDegrees{};
    uint32_t layer = 0;
  };

  // Builds the tree under `root` (the unit's own node) and, while a battle controller exists,
  // registers the collider (owned by `owner`) and binds the agent to the walkable area.
  UnitBody(lanehold::Node& root, const lanehold::SkeletonData& skeletonData, const Shape& shape,
           BattleUnit* owner);
  ~UnitBody();
  UnitBody(const UnitBody&) = delete;
  UnitBody& operator=(const UnitBody&) = delete;

  // From now on, every frame the unit's node is active: step (the unit's rules), then the
  // agent's walk, then the figure's animation, whose events and completions therefore arrive
  // inside the unit's own frame. `step` should capture no more than a pointer.
  void StartUpdate(std::function<void()> step);

  lanehold::Node skgNode;
  lanehold::Node boxHead;
  BattleText txHealth;
  lanehold::Node boxFx;
  lanehold::Node boxGroupPos;
  std::vector<std::unique_ptr<lanehold::Node>> points;
  lanehold::Skeleton skeleton;
  lanehold::NavAgent agent;

 private:
  lanehold::Node* root_;
  lanehold::PhysicsQueries* physics_ = nullptr;
  lanehold::ColliderHandle collider_;
  lanehold::UpdateHandle update_;
  std::function<void()> step_;
};

}  // namespace lanehold
