#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/color.hpp"
#include "engine/vector.hpp"
#include "progression/game_enums.hpp"
#include "state/config_error.hpp"

namespace lanehold {

// Where things stand on the battlefield: a side view, x to the right, y up (y is also the
// depth of the lane, so units stay within the lane's y band). Loaded from
// assets/layout/battlefield.json; every list has been checked by the loader, so the battle
// can index it without further tests.
struct BattlefieldLayout {
  struct Camera {
    // Centre and visible world height of the whole screen.
    float x = 0;
    float y = 0;
    float height = 1;
  };

  struct Wall {
    Vector2 root;
    // Where the wall's health label stands.
    Vector2 label;
    // Points on the wall's front face that enemies walk to; at least two.
    std::vector<Vector2> segments;
  };

  struct Tower {
    ArmyWallType type = ArmyWallType::None;
    Vector2 root;
  };

  // Offsets from a unit to where its attackers stand, eight of each. Entries 3..7 lie on the
  // unit's front face (enemies: the side towards the wall; troops: the side towards the
  // enemies), 0..2 around its back.
  struct AttackPoints {
    std::vector<Vector2> enemy;
    std::vector<Vector2> troop;
  };

  enum class DecorationKind { Tree = 0, Rock = 1, Grass = 2 };
  struct Decoration {
    DecorationKind kind = DecorationKind::Grass;
    Vector2 position;
    float scale = 1;
  };

  // Drawing only.
  struct Ground {
    // The far edge of the ground band; the sky starts above it.
    float y = 3.5f;
    Color color{0.55f, 0.70f, 0.35f, 1};
  };
  struct Sky {
    Color top{0.45f, 0.70f, 0.95f, 1};
    Color bottom{0.80f, 0.90f, 1.0f, 1};
  };

  Camera camera;
  // Convex polygons, counter-clockwise; their union is the lane.
  std::vector<std::vector<Vector2>> walkable;
  std::vector<Vector2> spawnPoints;
  // Troop slots: the front row (nearer the enemies) and the back row.
  std::vector<Vector2> slotsFront;
  std::vector<Vector2> slotsBack;
  Wall wall;
  // One of each tower kind.
  std::vector<Tower> towers;
  // Reach of a tower from its root, in world units.
  float towerReach = 3;
  Vector2 crystalGoldPopup;
  // At least two points, crossed in order.
  std::vector<Vector2> flyingBonusRoute;
  AttackPoints attackPoints;
  std::vector<Decoration> decorations;
  Ground ground;
  Sky sky;

  // Front row first, then the back row.
  std::vector<Vector2> AllSlots() const;
  // Null when the layout has no tower of that kind.
  const Tower* FindTower(ArmyWallType type) const;
  // Inside or on the border of one of the walkable polygons.
  bool IsWalkable(Vector2 p) const;
};

// Reads and checks a layout file. Throws ConfigError naming the file and the member at fault
// when the file is missing or not JSON, a member is absent or of the wrong type, a number is
// not finite, or the layout is unusable (no spawn point, fewer than 11 troop slots, fewer
// than 2 wall segments, not one tower of each kind, an empty or non-convex walkable area, a
// spawn point or slot off the walkable area...).
BattlefieldLayout LoadBattlefieldLayout(const std::filesystem::path& file);

// The same for text already in memory; `source` names it in error messages.
BattlefieldLayout ParseBattlefieldLayout(std::string_view text, std::string_view source);

}  // namespace lanehold
