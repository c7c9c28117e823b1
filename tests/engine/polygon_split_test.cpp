/*
 * Runs ConvexPieces on polygons of both windings and measures the pieces it returns, which are
 * rings of indexes into the input points. Signed areas carry most of the proof: their sign gives
 * the winding and their sum shows the coverage, while a cross product per corner shows convexity.
 */
#include "engine/polygon_split.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace lanehold {

namespace {

// Shoelace sum over the ring, closing from the last index to the first: positive for
// counter-clockwise, negative for clockwise. The two L shapes below give 3 and -3.
float SignedArea(const std::vector<Vector2>& p, const std::vector<uint32_t>& ring) {
  float area = 0;
  for (size_t i = 0; i < ring.size(); ++i) {
    const Vector2 a = p[ring[i]], b = p[ring[(i + 1) % ring.size()]];
    area += a.x * b.y - b.x * a.y;
  }
  return area / 2;
}

std::vector<uint32_t> AllCorners(size_t n) {
  std::vector<uint32_t> ring(n);
  for (size_t i = 0; i < n; ++i) ring[i] = static_cast<uint32_t>(i);
  return ring;
}

// A bow: a thin crescent of two arcs, the shape the figures' weapons are made of.
std::vector<Vector2> Crescent(int steps) {
  // The outer arc runs from -1.2 to 1.2 radians and the inner one back, so the ring is
  // counter-clockwise. Both ends are included: 9 steps give 2 * 10 = 20 corners.
  std::vector<Vector2> p;
  for (int i = 0; i <= steps; ++i) {
    const float a = -1.2f + 2.4f * static_cast<float>(i) / static_cast<float>(steps);
    p.push_back({std::cos(a), std::sin(a)});
  }
  for (int i = steps; i >= 0; --i) {
    const float a = -1.2f + 2.4f * static_cast<float>(i) / static_cast<float>(steps);
    p.push_back({0.85f * std::cos(a), 0.85f * std::sin(a)});
  }
  return p;
}

// Pieces must each be convex, cover the polygon exactly (their areas add up to its area,
// with nothing counted twice), and fewer than the triangles for a shape that allows it.
TEST(ConvexPieces, CoverThePolygonWithConvexPiecesTurningItsWay) {
  struct Case {
    std::string what;
    std::vector<Vector2> points;
    size_t maxPieces;
  };
  std::vector<Vector2> clockwiseL = {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}};
  const Case cases[] = {
      {"a convex pentagon", {{0, 0}, {2, 0}, {3, 1}, {1, 3}, {-1, 1}}, 1},
      {"an L, counter-clockwise", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 2},
      {"an L, clockwise", clockwiseL, 2},
      {"an arrow head", {{0, 0}, {4, 2}, {0, 4}, {1, 2}}, 2},
      {"a crescent of 20 corners (18 triangles)", Crescent(9), 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::vector<uint32_t>> pieces = ConvexPieces(c.points);
    const float whole = SignedArea(c.points, AllCorners(c.points.size()));
    float covered = 0;
    for (const std::vector<uint32_t>& piece : pieces) {
      ASSERT_GE(piece.size(), 3u);
      for (const uint32_t i : piece) ASSERT_LT(i, c.points.size());
      const float area = SignedArea(c.points, piece);
      // Multiplying by the whole area makes one test serve both windings: the product is positive
      // when the signs agree.
      EXPECT_GT(area * whole, 0) << "a piece turns against the polygon";
      covered += area;
      for (size_t i = 0; i < piece.size(); ++i) {
        const Vector2 a = c.points[piece[i]], b = c.points[piece[(i + 1) % piece.size()]],
                      d = c.points[piece[(i + 2) % piece.size()]];
        // Cross product for the corner at b; the small tolerance below lets collinear points and
        // rounding pass.
        const float turn = (b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x);
        EXPECT_GE(turn * whole, -1e-6f) << "a piece is not convex";
      }
    }
    EXPECT_NEAR(covered, whole, 1e-4f * std::fabs(whole));
    EXPECT_LE(pieces.size(), c.maxPieces);
  }
}

}  // namespace

}  // namespace lanehold
