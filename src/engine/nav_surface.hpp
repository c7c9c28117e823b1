#pragma once

#include <vector>

#include "engine/vector.hpp"

namespace lanehold {

// The walkable area of the lane: a union of convex polygons on the battle plane. Agents walk
// on it and refuse destinations outside it.
class NavSurface {
 public:
  // Points of a convex polygon in counter-clockwise order (clockwise ones are reversed);
  // fewer than 3 points, or a non-finite one, and the polygon is ignored.
  void AddPolygon(std::vector<Vector2> points);
  void Clear() {
    polygons_.clear();
    slack_.clear();
  }
  bool Empty() const { return polygons_.empty(); }

  // Inside or on the border of a polygon (within 1e-5 world units, so that a point returned
  // by ClosestPoint always counts).
  bool Contains(Vector2 p) const;
  // The nearest point of the area; p itself when inside. p when the area is empty.
  Vector2 ClosestPoint(Vector2 p) const;

  const std::vector<std::vector<Vector2>>& polygons() const { return polygons_; }

 private:
  std::vector<std::vector<Vector2>> polygons_;
  // Per polygon and edge, how far outside the edge's line a point may lie and still count as
  // on the border (the tolerance scaled by the edge's length): fixed with the polygon, so the
  // many containment tests of a frame measure no edge again.
  std::vector<std::vector<float>> slack_;
};

}  // namespace lanehold
