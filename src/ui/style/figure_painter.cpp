/*
 * Turns a posed skeleton into one batch of coloured triangles on the canvas. Paint and PaintAt
 * clear the per-figure state, fill the skeleton's pose buffer, and build an affine placement, from
 * the camera and node or from a plain origin and scale. PaintPose then walks the shapes in order,
 * maps their points and lets AddLine, AddDisc or the polygon fan append to batch_, while Grow
 * widens the bounds. The batch reaches the draw list only in the Flush at the end, so the bounds
 * and the triangles always describe the same single figure.
 */
#include "ui/style/figure_painter.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/polygon_split.hpp"

namespace lanehold {

namespace {

Color Faded(Color c, float alpha) {
  return {c.r, c.g, c.b, c.a * alpha};
}

// Unit circles of 8, 12 and 24 segments: a figure's heads are small, and a table spares the
// trigonometry of every disc.
template <int N>
const std::array<Vector2, N + 1>& UnitCircle() {
  // Built on first use, once per N. The extra last entry repeats the first point, so a caller can
  // walk pairs i and i + 1 round the whole circle without wrapping the index.
  static const std::array<Vector2, N + 1> table = [] {
    std::array<Vector2, N + 1> t{};
    for (int i = 0; i <= N; ++i) {
      const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / N;
      t[static_cast<size_t>(i)] = {std::cos(a), std::sin(a)};
    }
    return t;
  }();
  return table;
}

}  // namespace

Vector2 FigurePainter::Map(const Placement& p, Vector2 v) const {
  return {p.origin.x + p.a * v.x + p.b * v.y, p.origin.y + p.c * v.x + p.d * v.y};
}

void FigurePainter::Grow(Vector2 q, float pad) {
  // The first point sets the box outright, because the limits still hold the previous figure's
  // values until then.
  if (!any_) {
    minX_ = q.x - pad;
    maxX_ = q.x + pad;
    minY_ = q.y - pad;
    maxY_ = q.y + pad;
    any_ = true;
    return;
  }
  minX_ = std::min(minX_, q.x - pad);
  maxX_ = std::max(maxX_, q.x + pad);
  minY_ = std::min(minY_, q.y - pad);
  maxY_ = std::max(maxY_, q.y + pad);
}

std::vector<Skeleton::PosedShape>& FigurePainter::PoseBuffer(const SkeletonData& data) {
  // Looked up by the data's address. The returned reference lasts only until a call that adds a
  // buffer, since growing poses_ may move its elements.
  for (auto& [key, buffer] : poses_) {
    if (key == &data) return buffer;
  }
  poses_.emplace_back(&data, std::vector<Skeleton::PosedShape>{});
  return poses_.back().second;
}

const std::vector<std::vector<uint32_t>>& FigurePainter::Pieces(
    const SkeletonData::Attachment& attachment) {
  // The cut is cached by the attachment's address and never refreshed, so an attachment's points
  // must not change once it has been painted.
  const auto it = pieces_.find(&attachment);
  if (it != pieces_.end()) return it->second;
  const auto& p = attachment.points;
  int sign = 0;
  bool convex = p.size() >= 3;
  for (size_t i = 0; convex && i < p.size(); ++i) {
    const Vector2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
    const float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
    // Corners on a nearly straight edge have no clear turn and must not decide the sign. The other
    // corners have to turn the same way for the polygon to stay one piece.
    if (std::fabs(cross) < 1e-9f) continue;
    const int s = cross > 0 ? 1 : -1;
    if (sign != 0 && s != sign) convex = false;
    sign = s;
  }
  std::vector<std::vector<uint32_t>> pieces;
  if (convex) {
    pieces.emplace_back(p.size());
    for (size_t i = 0; i < p.size(); ++i) pieces.back()[i] = static_cast<uint32_t>(i);
  } else {
    pieces = ConvexPieces(p);
  }
  return pieces_.emplace(&attachment, std::move(pieces)).first->second;
}

void FigurePainter::Flush(DrawList& list) {
  if (batch_.empty()) return;
  list.Triangles(batch_);
  batch_.clear();
}

void FigurePainter::Tri(Vector2 a, Vector2 b, Vector2 c, Color color) {
  batch_.push_back({a.x, a.y, color});
  batch_.push_back({b.x, b.y, color});
  batch_.push_back({c.x, c.y, color});
}

void FigurePainter::AddLine(Vector2 from, Vector2 to, float stroke, Color color) {
  const float dx = to.x - from.x, dy = to.y - from.y;
  const float len = std::sqrt(dx * dx + dy * dy);
  // Returning here avoids dividing by a zero length. Such a line adds no triangles and leaves the
  // bounds alone.
  if (len <= 1e-4f) return;
  // Square caps half a stroke long close the gaps at elbows and knees.
  const float ux = dx / len * stroke / 2, uy = dy / len * stroke / 2;
  // From (0, 0) to (10, 0) with stroke 2, the corners are (-1, 1), (-1, -1), (11, -1) and (11, 1).
  const Vector2 a{from.x - ux - uy, from.y - uy + ux};
  const Vector2 b{from.x - ux + uy, from.y - uy - ux};
  const Vector2 c{to.x + ux + uy, to.y + uy - ux};
  const Vector2 d{to.x + ux - uy, to.y + uy + ux};
  Tri(a, b, c, color);
  Tri(a, c, d, color);
  // A cap's corner lies about 0.71 strokes from the end point, so a full stroke of padding covers
  // it at any angle.
  Grow(from, stroke);
  Grow(to, stroke);
}

void FigurePainter::AddDisc(Vector2 centre, float radius, float inner, Color color) {
  const auto ring = [&](const auto& table) {
    for (size_t i = 0; i + 1 < table.size(); ++i) {
      const Vector2 p0{centre.x + radius * table[i].x, centre.y + radius * table[i].y};
      const Vector2 p1{centre.x + radius * table[i + 1].x, centre.y + radius * table[i + 1].y};
      if (inner <= 0) {
        // A solid disc needs one triangle per segment; a ring needs two, making a quad between the
        // inner and outer edge.
        Tri(centre, p0, p1, color);
      } else {
        const Vector2 q0{centre.x + inner * table[i].x, centre.y + inner * table[i].y};
        const Vector2 q1{centre.x + inner * table[i + 1].x, centre.y + inner * table[i + 1].y};
        Tri(q0, p0, p1, color);
        Tri(q0, p1, q1, color);
      }
    }
  };
  // The radius is in canvas units here, so the segment count follows the size on screen.
  if (radius < 12) {
    ring(UnitCircle<8>());
  } else if (radius < 24) {
    ring(UnitCircle<12>());
  } else {
    ring(UnitCircle<24>());
  }
  Grow(centre, radius);
}

void FigurePainter::Paint(DrawList& list, const ViewCamera& camera, const Skeleton& skeleton,
                          const Node& node, float alpha) {
  any_ = false;
  bounds_ = {};
  batch_.clear();
  std::vector<Skeleton::PosedShape>& pose = PoseBuffer(skeleton.Data());
  skeleton.BuildPose(pose);

  const Vector3 pos = node.position();
  const Vector2 scale = node.lossyScale();
  const float rad = node.rotationZ() * std::numbers::pi_v<float> / 180.0f;
  const float cs = std::cos(rad), sn = std::sin(rad);
  const float ppu = camera.PixelsPerUnit();
  // Skeleton space → world (node placement) → canvas (scale by ppu, y flipped), folded into
  // one affine map so each point costs two multiply-adds per axis.
  const Vector2 origin = camera.WorldToCanvas({pos.x, pos.y});
  const Placement place{origin, cs * scale.x * ppu, -sn * scale.y * ppu, -sn * scale.x * ppu,
                        -cs * scale.y * ppu};
  // Absolute values keep lengths positive under a facing flip: scale (-1, 1) at 50 pixels per unit
  // gives 50. Radii and strokes take this average, so an uneven scale doesn't turn circles into
  // ellipses.
  const float lengthScale = (std::fabs(scale.x) + std::fabs(scale.y)) / 2 * ppu;
  PaintPose(list, pose, place, lengthScale, alpha * node.worldAlpha());
}

void FigurePainter::PaintAt(DrawList& list, const Skeleton& skeleton, Vector2 origin,
                            float pixelsPerUnit, float alpha) {
  any_ = false;
  bounds_ = {};
  batch_.clear();
  std::vector<Skeleton::PosedShape>& pose = PoseBuffer(skeleton.Data());
  skeleton.BuildPose(pose);
  const Placement place{origin, pixelsPerUnit, 0, 0, -pixelsPerUnit};
  PaintPose(list, pose, place, pixelsPerUnit, alpha);
}

void FigurePainter::PaintPose(DrawList& list, const std::vector<Skeleton::PosedShape>& pose,
                              const Placement& place, float lengthScale, float alphaAll) {
  for (const Skeleton::PosedShape& shape : pose) {
    const Color color = Faded(shape.color, alphaAll);
    if (color.a <= 0 || shape.points.empty() || shape.attachment == nullptr) continue;
    const float stroke = std::max(shape.width * lengthScale, kMinStroke);
    switch (shape.attachment->kind) {
      case SkeletonData::Attachment::Kind::Line:
        if (shape.points.size() >= 2) {
          AddLine(Map(place, shape.points[0]), Map(place, shape.points[1]), stroke, color);
        }
        break;
      case SkeletonData::Attachment::Kind::Circle: {
        const float radius = std::max(shape.radius * lengthScale, 1.0f);
        // A stroke as thick as the radius closes the hole, and AddDisc then draws a solid disc.
        // Radius 4 with stroke 2.5 leaves an inner radius of 1.5.
        const float inner = shape.attachment->fill ? 0.0f : std::max(0.0f, radius - stroke);
        AddDisc(Map(place, shape.points[0]), radius, inner, color);
        break;
      }
      case SkeletonData::Attachment::Kind::Polygon: {
        if (shape.points.size() < 3) break;
        points_.clear();
        for (const Vector2& p : shape.points) {
          points_.push_back(Map(place, p));
          Grow(points_.back(), 0);
        }
        if (!shape.attachment->fill) {
          for (size_t i = 0; i < points_.size(); ++i) {
            AddLine(points_[i], points_[(i + 1) % points_.size()], stroke, color);
          }
        } else {
          // Convex pieces (found once per attachment: the map onto the canvas keeps them
          // convex), each a fan the renderers fill as one outline.
          for (const std::vector<uint32_t>& piece : Pieces(*shape.attachment)) {
            // A piece of five corners gives three triangles, all sharing its first corner. The
            // indices refer to the attachment's corners, so points_ must keep the pose's points in
            // that same order.
            for (size_t i = 1; i + 1 < piece.size(); ++i) {
              Tri(points_[piece[0]], points_[piece[i]], points_[piece[i + 1]], color);
            }
          }
        }
        break;
      }
    }
  }
  Flush(list);
  if (any_) bounds_ = {minX_, minY_, maxX_ - minX_, maxY_ - minY_};
}

}  // namespace lanehold
