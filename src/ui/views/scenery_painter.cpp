/*
 * Paints the battlefield's surroundings into a draw list: sky, hills, ground and lane, soft
 * shadows, decorations and the wall. The constructor draws the fixed scenery from one seed, so
 * later frames repeat the same picture without flicker. Painting maps world positions, where y
 * grows upwards, through the camera onto a canvas where y grows downwards, and relies on call
 * order to layer things. The motion of trees and grass is the state that advances while painting,
 * driven by the caller's time. The methods share scratch buffers that are cleared before each use,
 * so two paints must not run at once, and the layout is held by pointer and must outlive the
 * painter.
 */
#include "ui/views/scenery_painter.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace lanehold {

namespace {

// splitmix64: small, fast and the same on every platform.
uint64_t Next(uint64_t& state) {
  // The state itself only steps by an odd constant, so it passes through every 64-bit value before
  // repeating and a seed of zero works too; the lines below scramble a copy.
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Takes the top 24 bits, as many as a float holds exactly, so u stays below 1. With half of that
// range, 2^23, the bounds 3 and 6 give 4.5. Each call advances the state by one step.
float Uniform(uint64_t& state, float lo, float hi) {
  const float u = static_cast<float>(Next(state) >> 40) / static_cast<float>(1ull << 24);
  return lo + (hi - lo) * u;
}

Color Shade(Color c, float k, float a = 1) {
  return {std::clamp(c.r * k, 0.0f, 1.0f), std::clamp(c.g * k, 0.0f, 1.0f),
          std::clamp(c.b * k, 0.0f, 1.0f), c.a * a};
}

// Blends all four channels, from a at t = 0 to b at t = 1; t is not clamped.
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

constexpr Color kLane{0.80f, 0.66f, 0.44f, 1};
constexpr Color kLaneEdge{0.52f, 0.40f, 0.24f, 1};
constexpr Color kTrunk{0.45f, 0.30f, 0.18f, 1};
constexpr Color kLeaves{0.23f, 0.55f, 0.25f, 1};
constexpr Color kRock{0.55f, 0.56f, 0.60f, 1};
constexpr Color kStone{0.60f, 0.58f, 0.55f, 1};
constexpr Color kMortar{0.33f, 0.31f, 0.30f, 1};
constexpr Color kCloud{1, 1, 1, 0.85f};

// The hill profile: a few sines with seeded phases, from 0 to 1.
std::vector<float> Hills(uint64_t& rng, int count) {
  // The count must be at least 2, because positions are divided by count - 1.
  std::vector<float> h(static_cast<size_t>(count));
  const float p1 = Uniform(rng, 0, 6.28f), p2 = Uniform(rng, 0, 6.28f), p3 = Uniform(rng, 0, 6.28f);
  for (int i = 0; i < count; ++i) {
    const float x = static_cast<float>(i) / static_cast<float>(count - 1);
    // The amplitudes add up to 0.48, so the value stays between 0.02 and 0.98 and the clamp is
    // only a guard for changed numbers.
    const float v = 0.5f + 0.25f * std::sin(x * 5.1f + p1) + 0.15f * std::sin(x * 11.3f + p2) +
                    0.08f * std::sin(x * 23.7f + p3);
    h[static_cast<size_t>(i)] = std::clamp(v, 0.0f, 1.0f);
  }
  return h;
}

}  // namespace

// Draws everything random in a fixed order from one generator, so adding or moving a draw changes
// all the scenery after it for the same seed. Values inside braces are evaluated left to right,
// which keeps that order the same on every compiler.
SceneryPainter::SceneryPainter(const BattlefieldLayout& layout, uint64_t seed) : layout_(&layout) {
  uint64_t rng = seed;
  bool first = true;
  for (const auto& polygon : layout.walkable) {
    for (const Vector2& p : polygon) {
      // The first vertex sets both bounds, so lanes entirely below zero work as well. Without any
      // vertex the bounds keep their initial values.
      laneTop_ = first ? p.y : std::max(laneTop_, p.y);
      laneBottom_ = first ? p.y : std::min(laneBottom_, p.y);
      first = false;
    }
  }
  hillsFar_ = Hills(rng, 28);
  hillsNear_ = Hills(rng, 22);
  for (int i = 0; i < 90; ++i) {
    const float y = Uniform(rng, -12.0f, layout.ground.y - 0.1f);
    specks_.push_back(
        {{Uniform(rng, -9.0f, 11.0f), y}, Uniform(rng, 0.03f, 0.08f), Uniform(rng, 0.82f, 1.12f)});
  }
  for (int i = 0; i < 4; ++i) {
    // Each cloud stays in its own quarter of the sky, so they never bunch up: the first lands
    // between 0.025 and 0.175 of the canvas width. The second number is a fraction of the sky's
    // height.
    clouds_.push_back(
        {(static_cast<float>(i) + Uniform(rng, 0.1f, 0.7f)) / 4.0f, Uniform(rng, 0.25f, 0.7f)});
  }
  // One entry per decoration, rocks included, so that an index into the layout fits here too.
  trees_.resize(layout.decorations.size());
  for (size_t i = 0; i < trees_.size(); ++i) {
    TreeMotion& t = trees_[i];
    // Each decoration has its own generator, so the shakes drawn later do not depend on which
    // others are painted or how often. The + 1 keeps decoration 0 from starting with the plain
    // seed, the stream already used above.
    t.rng = seed ^ (0xD1B54A32D192ED03ull * (i + 1));
    t.phase = Uniform(t.rng, 0, 6.28f);
    t.speed = Uniform(t.rng, 0.7f, 1.2f);
    t.nextShake = Uniform(t.rng, 2.0f, 8.0f);
  }
}

// Trees count as behind the lane wherever they stand; a rock or grass does only when strictly
// above the lane's top edge. The index is not checked.
bool SceneryPainter::IsBehindLane(size_t index) const {
  const auto& d = layout_->decorations[index];
  return d.kind == BattlefieldLayout::DecorationKind::Tree || d.position.y > laneTop_;
}

void SceneryPainter::PaintBackdrop(DrawList& list, const ViewCamera& camera) const {
  const float w = camera.canvasWidth;
  const float h = camera.canvasHeight;
  // Clamping covers a ground line outside the canvas: at 0 the whole sky is skipped, at the canvas
  // height the ground shrinks to nothing.
  const float horizon = std::clamp(camera.WorldToCanvas({0, layout_->ground.y}).y, 0.0f, h);
  const Color ground = layout_->ground.color;

  // Sky, clouds and the two ranges of hills.
  if (horizon > 0) {
    // The sky reaches one unit past the horizon so no gap shows where the ground begins.
    list.GradientRect({0, 0, w, horizon + 1}, layout_->sky.top, layout_->sky.bottom);
    for (const Vector2& c : clouds_) {
      // Clouds, like the hills, are placed by canvas fractions rather than world x, so they stay
      // put when the camera moves sideways.
      const Vector2 centre{c.x * w, c.y * horizon};
      const float r = 34;
      list.Circle({centre.x - r * 1.1f, centre.y + r * 0.25f}, r * 0.8f, kCloud);
      list.Circle({centre.x + r * 1.1f, centre.y + r * 0.25f}, r * 0.75f, kCloud);
      list.Circle(centre, r * 1.1f, kCloud);
      list.Rect({centre.x - r * 1.7f, centre.y + r * 0.2f, r * 3.4f, r * 0.8f}, kCloud, r * 0.4f);
    }
    // Builds a closed outline from the left edge along the profile to the right edge; 28 points
    // make 27 steps across the canvas. The base lies 2 units below the horizon, where the ground
    // painted afterwards hides it. A profile value of 0.5 at height 150 rises 75 units.
    const auto hills = [&](const std::vector<float>& profile, float height, Color color) {
      scratch_.clear();
      scratch_.push_back({0, horizon + 2});
      const float step = w / static_cast<float>(profile.size() - 1);
      for (size_t i = 0; i < profile.size(); ++i) {
        scratch_.push_back({step * static_cast<float>(i), horizon - profile[i] * height});
      }
      scratch_.push_back({w, horizon + 2});
      list.Polygon(scratch_, color);
    };
    // The far range keeps more of the sky's colour than the near one, as haze would make it, and
    // must be drawn first because the near one overlaps it.
    hills(hillsFar_, 150, Mix(layout_->sky.bottom, Shade(ground, 0.8f), 0.45f));
    hills(hillsNear_, 80, Mix(layout_->sky.bottom, Shade(ground, 0.9f), 0.75f));
  }

  // Ground: lighter at the horizon, darker towards the viewer.
  list.GradientRect({0, horizon, w, h - horizon}, Shade(ground, 1.06f), Shade(ground, 0.78f));
  list.Line({0, horizon}, {w, horizon}, 4, Shade(ground, 0.7f));

  // The lane, with worn edges.
  for (const auto& polygon : layout_->walkable) {
    scratch_.clear();
    for (const Vector2& p : polygon) scratch_.push_back(camera.WorldToCanvas(p));
    list.Polygon(scratch_, kLane);
  }
  // The soft borders reach 0.15 world units beyond the lane. They run straight across the canvas
  // at the highest and lowest walkable y, so they suit a lane with level edges.
  const float top = camera.WorldToCanvas({0, laneTop_ + 0.15f}).y;
  const float bottom = camera.WorldToCanvas({0, laneBottom_ - 0.15f}).y;
  const float laneTopY = camera.WorldToCanvas({0, laneTop_}).y;
  const float laneBottomY = camera.WorldToCanvas({0, laneBottom_}).y;
  list.GradientRect({0, top, w, laneTopY - top}, Shade(ground, 0.95f), Shade(kLane, 0.9f));
  list.GradientRect({0, laneBottomY, w, bottom - laneBottomY}, Shade(kLane, 0.9f),
                    Shade(ground, 0.9f));
  list.Line({0, laneTopY}, {w, laneTopY}, 3, Shade(kLaneEdge, 1, 0.5f));
  list.Line({0, laneBottomY}, {w, laneBottomY}, 3, Shade(kLaneEdge, 1, 0.5f));

  // Texture: pebbles on the lane, darker tufts on the grass.
  for (const Speck& s : specks_) {
    const Vector2 c = camera.WorldToCanvas(s.position);
    // The margin of 10 keeps specks whose centre is just outside the canvas; those above the
    // horizon would land on the sky.
    if (c.x < -10 || c.x > w + 10 || c.y < horizon || c.y > h + 10) continue;
    const bool onLane = s.position.y >= laneBottom_ && s.position.y <= laneTop_;
    const float r = s.size * camera.PixelsPerUnit();
    if (onLane) {
      list.Circle(c, r * 0.6f, Shade(kLane, s.shade * 0.85f));
    } else {
      // The minimum thickness of 2 keeps tufts visible when the camera is zoomed out.
      list.Line({c.x - r, c.y}, {c.x + r, c.y}, std::max(r * 0.5f, 2.0f),
                Shade(ground, s.shade * 0.85f, 0.8f));
    }
  }
}

// The foot is the centre of the shadow and the width its full extent in world units. The two
// layers add up in the middle: alpha 0.2 gives 0.09 and 0.1, together about 0.18.
void SceneryPainter::PaintShadow(DrawList& list, const ViewCamera& camera, Vector2 foot,
                                 float width, float alpha) const {
  // Fans of raw triangles around a fixed table of directions: no trigonometry and no
  // triangulation per shadow.
  constexpr int kPoints = 10;
  // Computed once, on the first call. The extra last entry repeats the first direction, so the
  // loop can read i + 1 without wrapping around.
  static const std::array<Vector2, kPoints + 1> kRim = [] {
    std::array<Vector2, kPoints + 1> rim{};
    for (int i = 0; i <= kPoints; ++i) {
      const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kPoints;
      rim[static_cast<size_t>(i)] = {std::cos(a), std::sin(a)};
    }
    return rim;
  }();
  const Vector2 c = camera.WorldToCanvas(foot);
  const float rx = width * camera.PixelsPerUnit() / 2;
  const float ry = rx * 0.28f;
  // A soft edge from two flat ellipses, a wide faint one and a smaller one over it: flat
  // colours fill as whole outlines, where a shaded fan costs every pixel its own blend.
  fan_.clear();
  const auto ellipse = [&](float scale, float a) {
    const Color colour{0, 0, 0, a};
    for (int i = 0; i < kPoints; ++i) {
      const Vector2 p = kRim[static_cast<size_t>(i)], q = kRim[static_cast<size_t>(i) + 1];
      fan_.push_back({c.x, c.y, colour});
      fan_.push_back({c.x + rx * scale * p.x, c.y + ry * scale * p.y, colour});
      fan_.push_back({c.x + rx * scale * q.x, c.y + ry * scale * q.y, colour});
    }
  };
  ellipse(1.0f, alpha * 0.45f);
  ellipse(0.6f, alpha * 0.5f);
  list.Triangles(fan_);
}

// Returns the lean in degrees: a slow sway plus an occasional shake that dies away. Scheduling
// changes the stored motion, but a second call with the same time gives the same angle, since the
// next shake is then at least 5 seconds off. An index out of range gives 0.
float SceneryPainter::TreeAngle(size_t index, double time) {
  if (index >= trees_.size()) return 0;
  TreeMotion& t = trees_[index];
  // Schedule the next shake; a clock that jumped far ahead catches up without a loop.
  if (time >= t.nextShake) {
    // The shake starts at its planned moment, not at the current time, so a late frame joins it
    // midway and a long jump skips it. Planned for 6 and called at 30, its age is 24, no shake
    // shows, and the next falls between 35 and 42.
    t.shakeStart = t.nextShake;
    t.shakeStrength = Uniform(t.rng, 3.0f, 6.0f);
    t.nextShake = std::max(t.nextShake, time) + Uniform(t.rng, 5.0f, 12.0f);
  }
  const float sway = 1.6f * std::sin(static_cast<float>(time) * t.speed * 1.3f + t.phase);
  const double age = time - t.shakeStart;
  float shake = 0;
  if (age >= 0 && age < 0.8) {
    // The strength falls linearly to zero at 0.8 seconds, so the shake ends without a jump; a
    // strength of 6 is down to 3 after 0.4 seconds.
    const float k = static_cast<float>(age / 0.8);
    shake = t.shakeStrength * (1 - k) * std::sin(static_cast<float>(age) * 28.0f);
  }
  return sway + shake;
}

// The index must be valid, as it is used unchecked. Grass moves by the same motion as trees at
// twice the angle, while rocks leave their motion untouched.
void SceneryPainter::PaintDecoration(DrawList& list, const ViewCamera& camera, size_t index,
                                     double time) {
  const auto& d = layout_->decorations[index];
  switch (d.kind) {
    case BattlefieldLayout::DecorationKind::Tree:
      PaintTree(list, camera, d.position, d.scale, TreeAngle(index, time));
      break;
    case BattlefieldLayout::DecorationKind::Rock:
      PaintRock(list, camera, d.position, d.scale, index);
      break;
    case BattlefieldLayout::DecorationKind::Grass:
      PaintGrass(list, camera, d.position, d.scale, TreeAngle(index, time) * 2);
      break;
  }
}

void SceneryPainter::PaintTree(DrawList& list, const ViewCamera& camera, Vector2 base, float scale,
                               float angle) const {
  const float rad = angle * std::numbers::pi_v<float> / 180.0f;
  const float cs = std::cos(rad), sn = std::sin(rad);
  // Points relative to the foot of the trunk, bent by the sway (the top moves the most).
  const auto at = [&](float x, float y) {
    // The bend grows from 0 at the foot to 1 at height 2.4, so the foot stays planted. At 5
    // degrees the trunk's top at 1.3 shifts by about 0.06 units and the leaves at 2.1 by about
    // 0.16.
    const float bend = y / 2.4f;
    const float rx = x * cs - y * sn * bend, ry = x * sn * bend + y * cs;
    return camera.WorldToCanvas({base.x + rx * scale, base.y + ry * scale});
  };
  // at() scales only positions, so the radii of the leaf circles need the tree's scale as well.
  const float ppu = camera.PixelsPerUnit() * scale;
  PaintShadow(list, camera, base, 1.3f * scale, 0.18f);
  scratch_.clear();
  scratch_.push_back(at(-0.14f, 0));
  scratch_.push_back(at(0.14f, 0));
  scratch_.push_back(at(0.08f, 1.3f));
  scratch_.push_back(at(-0.08f, 1.3f));
  list.Polygon(scratch_, kTrunk);
  // The leaves go from dark to light, each circle partly covering earlier ones, so the last small
  // one reads as a highlight.
  list.Circle(at(0, 1.55f), 0.62f * ppu, Shade(kLeaves, 0.8f));
  list.Circle(at(-0.42f, 1.3f), 0.45f * ppu, Shade(kLeaves, 0.9f));
  list.Circle(at(0.45f, 1.35f), 0.47f * ppu, Shade(kLeaves, 0.95f));
  list.Circle(at(0.05f, 1.95f), 0.48f * ppu, kLeaves);
  list.Circle(at(-0.12f, 2.1f), 0.22f * ppu, Shade(kLeaves, 1.25f));
}

void SceneryPainter::PaintRock(DrawList& list, const ViewCamera& camera, Vector2 base, float scale,
                               size_t index) const {
  // Restarting the generator from the index on every call gives a rock the same lumps in each
  // frame without storing its outline.
  uint64_t rng = 0xABCDull + index;
  PaintShadow(list, camera, base, 0.8f * scale, 0.2f);
  scratch_.clear();
  constexpr int kCorners = 7;
  for (int i = 0; i < kCorners; ++i) {
    // The upper half of a lumpy ellipse: a rock sits on the ground.
    const float a = std::numbers::pi_v<float> * static_cast<float>(i) / (kCorners - 1);
    const float r = Uniform(rng, 0.85f, 1.1f);
    scratch_.push_back(camera.WorldToCanvas(
        {base.x + std::cos(a) * 0.38f * r * scale, base.y + std::sin(a) * 0.3f * r * scale}));
  }
  list.Polygon(scratch_, kRock);
  const Vector2 hl = camera.WorldToCanvas({base.x - 0.08f * scale, base.y + 0.16f * scale});
  list.Circle(hl, 0.08f * scale * camera.PixelsPerUnit(), Shade(kRock, 1.25f));
}

void SceneryPainter::PaintGrass(DrawList& list, const ViewCamera& camera, Vector2 base, float scale,
                                float angle) const {
  constexpr Color kGrass{0.30f, 0.58f, 0.22f, 1};
  // Turns degrees into a sideways shift of the tips: a sway of 1.6 degrees arrives doubled as 3.2
  // and moves them by 0.032 units at scale 1. The roots do not move.
  const float lean = angle * 0.01f;
  const float offsets[] = {-0.16f, -0.07f, 0.0f, 0.08f, 0.17f};
  const float heights[] = {0.22f, 0.32f, 0.38f, 0.3f, 0.2f};
  for (size_t i = 0; i < 5; ++i) {
    const float x = offsets[i] * scale;
    const float tipX = x * 1.6f + lean * scale;
    const Vector2 a = camera.WorldToCanvas({base.x + x - 0.03f * scale, base.y});
    const Vector2 b = camera.WorldToCanvas({base.x + x + 0.03f * scale, base.y});
    const Vector2 tip = camera.WorldToCanvas({base.x + tipX, base.y + heights[i] * scale});
    const Vector2 blade[] = {a, b, tip};
    list.Polygon(blade, Shade(kGrass, 0.85f + 0.08f * static_cast<float>(i % 3)));
  }
}

// Blocks are painted in list order and overlap, so the list should run from the far end, with the
// largest y, to the near one. The spacing comes from the first two blocks and is applied to all,
// which expects even distances.
void SceneryPainter::PaintWall(DrawList& list, const ViewCamera& camera,
                               const std::vector<WallBlock>& blocks) {
  if (blocks.empty()) return;
  const float ppu = camera.PixelsPerUnit();
  // Each segment is a block of stone standing along the lane's depth; half the spacing of
  // the segments above and below it, so the blocks close up into one wall.
  const float spacing =
      blocks.size() > 1 ? std::fabs(blocks[1].position.y - blocks[0].position.y) : 0.6f;
  constexpr float kWidth = 0.62f;
  constexpr float kHeight = 0.85f;
  for (const WallBlock& block : blocks) {
    float dx = 0, flash = 0;
    // A negative age, or one past kWallHitTime, leaves the block still. A fresh hit starts with a
    // flash of 0.55, down to 0.275 halfway, while the sideways shake of at most 0.07 units fades
    // alongside.
    if (block.hitAge >= 0 && block.hitAge < kWallHitTime) {
      const float k = 1 - block.hitAge / kWallHitTime;
      dx = 0.07f * k * std::sin(block.hitAge * 70.0f);
      flash = 0.55f * k;
    }
    const float x0 = block.position.x - kWidth * 0.75f + dx;
    const float yFoot = block.position.y - spacing / 2;
    // With a spacing of 0.6 a block at y 0 spans -0.3 to 0.85 and the next one up begins at 0.3,
    // so no gap opens between them.
    const Vector2 tl = camera.WorldToCanvas({x0, yFoot + kHeight + spacing / 2});
    const Vector2 br = camera.WorldToCanvas({x0 + kWidth, yFoot});
    const DrawRect face{tl.x, tl.y, br.x - tl.x, br.y - tl.y};
    list.Rect({face.x + 3, face.y + 5, face.w, face.h}, {0, 0, 0, 0.25f}, 6);
    list.Rect(face, kStone, 6);
    // Courses of bricks with staggered joints.
    const float course = face.h / 3;
    for (int row = 1; row < 3; ++row) {
      const float y = face.y + course * static_cast<float>(row);
      list.Line({face.x + 2, y}, {face.x + face.w - 2, y}, 3, kMortar);
    }
    for (int row = 0; row < 3; ++row) {
      const float y = face.y + course * static_cast<float>(row);
      // The outer rows have one joint in the middle; the middle row has two, at 0.3 and 0.7 of the
      // width, so joints never line up between neighbouring rows.
      const float joint = face.x + face.w * (row % 2 == 0 ? 0.5f : 0.3f);
      list.Line({joint, y + 2}, {joint, y + course - 2}, 3, kMortar);
      if (row % 2 == 1) {
        list.Line({joint + face.w * 0.4f, y + 2}, {joint + face.w * 0.4f, y + course - 2}, 3,
                  kMortar);
      }
    }
    // The battlement on top.
    const float merlon = face.w / 5;
    // Stepping by 2 fills slots 0, 2 and 4 of five and leaves the gaps between. Each merlon
    // reaches 0.02 units into the face so no seam shows.
    for (int m = 0; m < 5; m += 2) {
      list.Rect(
          {face.x + merlon * static_cast<float>(m), face.y - 0.14f * ppu, merlon, 0.16f * ppu},
          Shade(kStone, 1.1f), 3);
    }
    list.RectOutline(face, 3, kMortar);
    // Drawn last so the flash whitens the bricks and joints too; the merlons above the face keep
    // their colour.
    if (flash > 0) list.Rect(face, {1, 1, 1, flash}, 6);
  }
}

}  // namespace lanehold
