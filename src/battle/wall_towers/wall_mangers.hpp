#pragma once

#include <memory>
#include <vector>

#include "battle/battle_text.hpp"
#include "battle/units/battle_unit.hpp"
#include "engine/engine.hpp"
#include "engine/node.hpp"
#include "engine/physics_queries.hpp"
#include "progression/army/army_pages.hpp"

namespace lanehold {

struct BattlefieldLayout;

// The wall behind the troops: one block of health split into segments that enemies attack
// like troops. While it stands the battle is not lost. Its health is restored only by a
// reload (a restart after a defeat); it carries over from wave to wave.
//
// Node tree: _box (at the layout's wall root), whose child 0 is the health label (child 0 of
// the label: the text) and children 1..n the segments.
class WallMangers {
 public:
  // A part of the wall enemies walk to and strike: tagged "Wall", with a collider on the
  // wall's query layer.
  class WallSegment final : public BattleUnit {
   public:
    WallSegment(lanehold::Engine& engine, WallMangers& wall, int index);
    ~WallSegment();
    WallSegment(const WallSegment&) = delete;
    WallSegment& operator=(const WallSegment&) = delete;

    lanehold::Node& GetNode() override { return _node; }
    // The wall this segment belongs to: blows on a segment hit the whole wall.
    WallMangers& GetWall() { return *_wall; }
    // Shown and part of a standing wall.
    bool IsActive() const;
    // Adds the collider once (repeated calls keep the first).
    void AddCollider(lanehold::PhysicsQueries& physics, float radius, uint32_t layers);
    // The hit reaction: the animator's "idle" trigger. The renderer plays the shake each
    // time the count moves.
    void SetTriggerIdle() { ++_idleTriggers; }
    int GetIdleTriggers() const { return _idleTriggers; }

   private:
    lanehold::Node _node;
    WallMangers* _wall;
    lanehold::PhysicsQueries* _physics = nullptr;
    lanehold::ColliderHandle _collider;
    int _idleTriggers = 0;
  };

  using ArmyWalls = GroupPageDatas::ArmyPages::ArmyWallManagers::ArmyWalls;

  // Radius of a segment's collider.
  static constexpr float kSegmentRadius = 0.3f;

  WallMangers(lanehold::Engine& engine, lanehold::Node& parent,
              const lanehold::BattlefieldLayout& layout);
  ~WallMangers();
  WallMangers(const WallMangers&) = delete;
  WallMangers& operator=(const WallMangers&) = delete;

  // Once: the text and segments, and the segments' colliders on the battle's query layer.
  void Ini();
  // Hidden while the wall feature is locked; otherwise full health and standing.
  void SetLoad();
  // Ignored unless standing; the health is clamped to [0, max] in single precision.
  void SetHit(double dmg);
  // Falls: leaves the targets of enemies, hides, and lets the battle judge a defeat.
  void SetDestroy();
  // Health left and the Army page open.
  bool GetIsActive() const;

  const std::vector<lanehold::Node*>& GetSegmentNodes() const { return _obWall; }
  const std::vector<std::unique_ptr<WallSegment>>& GetSegments() const { return _segments; }
  const BattleText& GetHpText() const { return _txHp; }

  lanehold::Node _box;
  std::vector<lanehold::Node*> _obWall;
  double _hp = 0;
  double _hpMax = 0;
  ArmyWalls* _wall = nullptr;

 private:
  lanehold::Node _label;
  BattleText _txHp;
  std::vector<std::unique_ptr<WallSegment>> _segments;
};

}  // namespace lanehold
