#pragma once

#include <cstdint>
#include <vector>

#include "engine/handle.hpp"
#include "engine/node.hpp"
#include "engine/vector.hpp"

namespace lanehold {

struct ColliderTag;
using ColliderHandle = Handle<ColliderTag>;

// A circle collider following a node. `owner` points back at the game object that added it
// (the battle casts it to its own type); the query layer never reads it.
struct CircleCollider {
  Node* node = nullptr;
  float radius = 0;
  // Bit mask of the layers it is on.
  uint32_t layers = 1;
  void* owner = nullptr;
  bool enabled = true;
};

// Area queries over circle colliders. A collider counts only while enabled and its node is
// active in the hierarchy. Results come in the order the colliders were added (a removed
// collider's place is reused by a later one), the same on every run. Query results are
// written into a caller's vector, which keeps its capacity: a query allocates nothing once
// the vector has grown.
class PhysicsQueries {
 public:
  ColliderHandle Add(Node& node, float radius, void* owner, uint32_t layers = 1);
  // A handle that no longer refers to a collider is ignored.
  void Remove(ColliderHandle handle);
  CircleCollider* Get(ColliderHandle handle);

  // Colliders on any of `layers` whose circle overlaps the circle (centre, radius): centre
  // distance strictly below the sum of the radii, so circles that only touch do not count.
  // Radii are in world units; node scale does not change them.
  void OverlapCircle(Vector2 center, float radius, std::vector<CircleCollider*>& out,
                     uint32_t layers = ~0u) const;
  // Colliders whose circle overlaps the box of `size` (width along x, height along y before
  // rotating) centred on `center` and turned by `angleDegrees` counter-clockwise: the
  // collider's centre lies in the box (border included) or is strictly closer to it than its
  // radius.
  void OverlapBox(Vector2 center, Vector2 size, float angleDegrees,
                  std::vector<CircleCollider*>& out, uint32_t layers = ~0u) const;

  size_t Count() const;

 private:
  struct Slot {
    CircleCollider collider;
    uint32_t generation = 1;
    bool used = false;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

}  // namespace lanehold
