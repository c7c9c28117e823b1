#include "engine/nav_surface.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace lanehold {

namespace {

// Points this close to a border (world units) count as on it, so that a point found by
// ClosestPoint is always Contained despite rounding.
constexpr float kBorderTolerance = 1e-5f;

float Cross(Vector2 o, Vector2 a, Vector2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

Vector2 ClosestOnSegment(Vector2 p, Vector2 a, Vector2 b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float lengthSquared = dx * dx + dy * dy;
  if (lengthSquared <= 0) return a;
  const float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared, 0.0f, 1.0f);
  return {a.x + dx * t, a.y + dy * t};
}

bool ConvexContains(const std::vector<Vector2>& polygon, const std::vector<float>& slack,
                    Vector2 p) {
  for (size_t i = 0; i < polygon.size(); ++i) {
    const Vector2 a = polygon[i];
    const Vector2 b = polygon[(i + 1) % polygon.size()];
    // Signed distance of p from the edge's line (times its length), positive on the inner
    // (left) side.
    if (Cross(a, b, p) < slack[i]) return false;
  }
  return true;
}

}  // namespace

void NavSurface::AddPolygon(std::vector<Vector2> points) {
  if (points.size() < 3) return;
  double twiceArea = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const Vector2 a = points[i];
    const Vector2 b = points[(i + 1) % points.size()];
    if (!std::isfinite(a.x) || !std::isfinite(a.y)) return;
    twiceArea += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  // Accept clockwise input too: the containment test needs counter-clockwise order.
  if (twiceArea < 0) std::reverse(points.begin(), points.end());
  std::vector<float> slack(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    const Vector2 a = points[i];
    const Vector2 b = points[(i + 1) % points.size()];
    slack[i] = -kBorderTolerance * std::max(std::hypot(b.x - a.x, b.y - a.y), 1.0f);
  }
  polygons_.push_back(std::move(points));
  slack_.push_back(std::move(slack));
}

bool NavSurface::Contains(Vector2 p) const {
  for (size_t i = 0; i < polygons_.size(); ++i) {
    if (ConvexContains(polygons_[i], slack_[i], p)) return true;
  }
  return false;
}

Vector2 NavSurface::ClosestPoint(Vector2 p) const {
  if (polygons_.empty() || Contains(p)) return p;
  // Outside every polygon, the nearest point of the union lies on some polygon's border.
  Vector2 best = p;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const auto& polygon : polygons_) {
    for (size_t i = 0; i < polygon.size(); ++i) {
      const Vector2 q = ClosestOnSegment(p, polygon[i], polygon[(i + 1) % polygon.size()]);
      const float d = (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
      if (d < bestDistance) {
        bestDistance = d;
        best = q;
      }
    }
  }
  return best;
}

}  // namespace lanehold
