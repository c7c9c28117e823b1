#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/color.hpp"
#include "engine/draw_list.hpp"
#include "engine/node.hpp"
#include "engine/skeleton.hpp"
#include "engine/skeleton_data.hpp"
#include "engine/vector.hpp"
#include "engine/view_camera.hpp"

namespace lanehold {

// Draws a skeleton's current pose where its node stands: the pose's shapes mapped from the
// skeleton's space through the node's world transform (position, scale with its facing
// flip, rotation) onto the canvas. Colours come from the pose (skins, tint and the hit
// flash are already in them).
//
// A figure goes out as one batch of raw triangles with per-vertex colours, in slot order,
// instead of a command per limb: a busy battle has two hundred figures of some twenty
// shapes each. A non-convex polygon goes as the convex pieces it is cut into once per
// attachment. Its buffers are kept between figures and frames, so a warm painter allocates
// nothing.
class FigurePainter {
 public:
  // Strokes never get thinner than this on the canvas, so distant limbs stay visible.
  static constexpr float kMinStroke = 2.5f;

  // Appends the figure at the list's current order; `alpha` multiplies every colour.
  void Paint(DrawList& list, const ViewCamera& camera, const Skeleton& skeleton, const Node& node,
             float alpha = 1);

  // Appends the figure with its skeleton's origin at a canvas point, `pixelsPerUnit` canvas
  // units per skeleton unit, unrotated and facing as drawn (the pages' figures).
  void PaintAt(DrawList& list, const Skeleton& skeleton, Vector2 origin, float pixelsPerUnit,
               float alpha = 1);

  // Canvas bounds of the last painted figure; empty when it drew nothing.
  const DrawRect& LastBounds() const { return bounds_; }

 private:
  // Canvas point = origin + (a·x + b·y, c·x + d·y) for a point (x, y) of the skeleton.
  struct Placement {
    Vector2 origin;
    float a, b, c, d;
  };
  Vector2 Map(const Placement& p, Vector2 v) const;
  void Grow(Vector2 q, float pad);

  void PaintPose(DrawList& list, const std::vector<Skeleton::PosedShape>& pose,
                 const Placement& place, float lengthScale, float alphaAll);
  void Flush(DrawList& list);
  void Tri(Vector2 a, Vector2 b, Vector2 c, Color color);
  void AddLine(Vector2 from, Vector2 to, float stroke, Color color);
  void AddDisc(Vector2 centre, float radius, float inner, Color color);
  // A polygon attachment as convex pieces of corner indices (worked out once per
  // attachment; a convex one is its own single piece).
  const std::vector<std::vector<uint32_t>>& Pieces(const SkeletonData::Attachment& attachment);

  // One pose buffer per skeleton file: BuildPose trims a buffer to the figure's shapes, and
  // trimming then growing again for the next kind of figure would allocate every frame.
  std::vector<Skeleton::PosedShape>& PoseBuffer(const SkeletonData& data);
  std::vector<std::pair<const SkeletonData*, std::vector<Skeleton::PosedShape>>> poses_;
  std::unordered_map<const SkeletonData::Attachment*, std::vector<std::vector<uint32_t>>> pieces_;
  std::vector<DrawList::Vertex> batch_;
  std::vector<Vector2> points_;
  DrawRect bounds_;
  float minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
  bool any_ = false;
};

}  // namespace lanehold
