#pragma once

#include <cstdint>
#include <vector>

#include "battle/battlefield_layout.hpp"
#include "engine/draw_list.hpp"
#include "engine/vector.hpp"
#include "engine/view_camera.hpp"

namespace lanehold {

// The battlefield's scenery drawn from shapes: the backdrop (sky, far hills, clouds, the
// ground with its lane, horizon and a little texture), the decorations of the layout, and
// the stone wall. Callers choose the sorting orders; this only draws at the list's current
// order.
//
// Trees sway gently and now and then give a short random shake. The shakes come from a
// generator of their own, seeded at construction: drawing must never consume the battle's
// random numbers, or a battle would play differently with and without a window.
class SceneryPainter {
 public:
  // What the wall needs to know of one segment when it is drawn.
  struct WallBlock {
    Vector2 position;
    // Seconds since the segment was last struck (negative: never, or long ago).
    float hitAge = -1;
  };
  static constexpr float kWallHitTime = 0.3f;

  SceneryPainter(const BattlefieldLayout& layout, uint64_t seed);

  const BattlefieldLayout& Layout() const { return *layout_; }

  // Everything that never moves: the same picture for the same camera.
  void PaintBackdrop(DrawList& list, const ViewCamera& camera) const;
  // A soft shadow on the ground under something standing at `foot`, `width` world units wide.
  void PaintShadow(DrawList& list, const ViewCamera& camera, Vector2 foot, float width,
                   float alpha = 0.25f) const;
  // Decoration `index` of the layout; `time` (seconds of real time) drives the trees.
  void PaintDecoration(DrawList& list, const ViewCamera& camera, size_t index, double time);
  // The wall's blocks from the back (higher y) to the front, with their hit reactions.
  void PaintWall(DrawList& list, const ViewCamera& camera, const std::vector<WallBlock>& blocks);

  // Whether a decoration stands behind the lane (drawn before every unit) or on it (drawn
  // in depth order among them).
  bool IsBehindLane(size_t index) const;
  // The tree sway in degrees at `time` (for tests and for the figure of a tree).
  float TreeAngle(size_t index, double time);

 private:
  struct TreeMotion {
    uint64_t rng = 0;
    float phase = 0;
    float speed = 1;
    double nextShake = 0;
    double shakeStart = -100;
    float shakeStrength = 0;
  };

  void PaintTree(DrawList& list, const ViewCamera& camera, Vector2 base, float scale,
                 float angle) const;
  void PaintRock(DrawList& list, const ViewCamera& camera, Vector2 base, float scale,
                 size_t index) const;
  void PaintGrass(DrawList& list, const ViewCamera& camera, Vector2 base, float scale,
                  float angle) const;

  const BattlefieldLayout* layout_;
  float laneTop_ = 3;
  float laneBottom_ = 0;
  // Far hills: heights from 0 to 1 across the canvas, two ranges.
  std::vector<float> hillsFar_;
  std::vector<float> hillsNear_;
  // Ground texture: specks in world units (x, y, size) and their shade.
  struct Speck {
    Vector2 position;
    float size;
    float shade;
  };
  std::vector<Speck> specks_;
  std::vector<Vector2> clouds_;
  std::vector<TreeMotion> trees_;
  // Scratch for polygons built per frame.
  mutable std::vector<Vector2> scratch_;
  mutable std::vector<DrawList::Vertex> fan_;
};

}  // namespace lanehold
