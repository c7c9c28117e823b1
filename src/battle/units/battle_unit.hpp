#pragma once

#include <string>

#include "engine/node.hpp"

namespace lanehold {

// What the battle's registers, targets and projectiles hold: an enemy, an army troop or a
// wall segment. The tag says which ("Enemie", "Allies", "Wall"), as everywhere in the
// battle; callers cast to the concrete type by it. Units live as long as the battle (pooled
// copies are never destroyed), so a pointer to one stays valid; whether it still fights is
// asked of the unit itself.
class BattleUnit {
 public:
  virtual lanehold::Node& GetNode() = 0;
  const lanehold::Node& GetNode() const { return const_cast<BattleUnit*>(this)->GetNode(); }

  bool CompareTag(const std::string& tag) const { return GetNode().tag == tag; }
  int GetInstanceID() const { return GetNode().GetInstanceID(); }
  lanehold::Vector3 GetPosition() const { return GetNode().position(); }

 protected:
  ~BattleUnit() = default;
};

// The tags of battle objects (GCtr's tag table spells them the same).
namespace BattleTags {
inline const std::string kEnemie = "Enemie";
inline const std::string kAllies = "Allies";
inline const std::string kWall = "Wall";
}  // namespace BattleTags

}  // namespace lanehold
