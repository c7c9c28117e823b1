#include "engine/polygon_split.hpp"

#include <algorithm>

namespace lanehold {

namespace {

float Cross(Vector2 o, Vector2 a, Vector2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
  const float d1 = Cross(a, b, p);
  const float d2 = Cross(b, c, p);
  const float d3 = Cross(c, a, p);
  const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
  const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(neg && pos);
}

// Whether the ring of corners turns one way only (straight corners allowed) in the sense
// `sign` (+1 or −1).
bool TurnsOneWay(std::span<const Vector2> p, const std::vector<uint32_t>& ring, float sign) {
  const size_t n = ring.size();
  for (size_t i = 0; i < n; ++i) {
    const float turn = Cross(p[ring[i]], p[ring[(i + 1) % n]], p[ring[(i + 2) % n]]) * sign;
    if (turn < 0) return false;
  }
  return true;
}

}  // namespace

void TriangulatePolygon(std::span<const Vector2> points, std::vector<uint32_t>& triangles,
                        std::vector<uint32_t>& scratch) {
  const size_t n = points.size();
  if (n < 3) return;
  float area = 0;
  for (size_t i = 0; i < n; ++i) {
    const Vector2& q = points[(i + 1) % n];
    area += points[i].x * q.y - q.x * points[i].y;
  }
  // Clipped counter-clockwise in the maths sense; triangles keep the polygon's own turn.
  const bool reversed = area < 0;
  scratch.clear();
  for (size_t i = 0; i < n; ++i) scratch.push_back(static_cast<uint32_t>(reversed ? n - 1 - i : i));
  const auto emit = [&](uint32_t a, uint32_t b, uint32_t c) {
    if (reversed) std::swap(a, c);
    triangles.insert(triangles.end(), {a, b, c});
  };
  size_t guard = 0;
  while (scratch.size() > 3 && guard < n * n) {
    ++guard;
    bool clipped = false;
    for (size_t i = 0; i < scratch.size(); ++i) {
      const size_t ip = (i + scratch.size() - 1) % scratch.size();
      const size_t in = (i + 1) % scratch.size();
      const Vector2 a = points[scratch[ip]], b = points[scratch[i]], c = points[scratch[in]];
      if (Cross(a, b, c) <= 0) continue;  // reflex or flat corner
      bool inside = false;
      for (size_t j = 0; j < scratch.size() && !inside; ++j) {
        if (j == ip || j == i || j == in) continue;
        inside = InTriangle(points[scratch[j]], a, b, c);
      }
      if (inside) continue;
      emit(scratch[ip], scratch[i], scratch[in]);
      scratch.erase(scratch.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      break;
    }
    // A degenerate outline has no ear left: fan what remains.
    if (!clipped) break;
  }
  for (size_t i = 1; i + 1 < scratch.size(); ++i) emit(scratch[0], scratch[i], scratch[i + 1]);
}

std::vector<std::vector<uint32_t>> ConvexPieces(std::span<const Vector2> p) {
  std::vector<uint32_t> triangles, scratch;
  TriangulatePolygon(p, triangles, scratch);
  std::vector<std::vector<uint32_t>> pieces;
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    pieces.push_back({triangles[i], triangles[i + 1], triangles[i + 2]});
  }
  float area = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vector2& q = p[(i + 1) % p.size()];
    area += p[i].x * q.y - q.x * p[i].y;
  }
  const float sign = area < 0 ? -1.0f : 1.0f;
  // Two pieces sharing a side run along it in opposite directions: u → v in one, v → u in
  // the other. Merge such a pair whenever the union stays convex, until none is left.
  bool merged = true;
  while (merged) {
    merged = false;
    for (size_t a = 0; a < pieces.size() && !merged; ++a) {
      for (size_t b = a + 1; b < pieces.size() && !merged; ++b) {
        const std::vector<uint32_t>& A = pieces[a];
        const std::vector<uint32_t>& B = pieces[b];
        for (size_t k = 0; k < A.size() && !merged; ++k) {
          const uint32_t u = A[k], v = A[(k + 1) % A.size()];
          for (size_t m = 0; m < B.size(); ++m) {
            if (B[m] != v || B[(m + 1) % B.size()] != u) continue;
            // A from v round to u, then B's corners strictly between u and v.
            std::vector<uint32_t> ring;
            for (size_t s = 0; s < A.size(); ++s) ring.push_back(A[(k + 1 + s) % A.size()]);
            for (size_t s = 2; s < B.size(); ++s) ring.push_back(B[(m + s) % B.size()]);
            if (TurnsOneWay(p, ring, sign)) {
              pieces[a] = std::move(ring);
              pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(b));
              merged = true;
            }
            break;
          }
        }
      }
    }
  }
  return pieces;
}

}  // namespace lanehold
