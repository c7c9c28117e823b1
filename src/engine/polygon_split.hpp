#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/vector.hpp"

namespace lanehold {

// Cutting simple polygons (convex or not, either winding) into pieces a renderer fills fast.

// Ear clipping: appends to `triangles` index triples into `points` that cover the polygon,
// each turning the same way as the polygon. An outline with no ear left (degenerate or
// self-intersecting) has its remainder fanned. `scratch` is working space kept by the caller
// so that a warm caller allocates nothing.
void TriangulatePolygon(std::span<const Vector2> points, std::vector<uint32_t>& triangles,
                        std::vector<uint32_t>& scratch);

// The polygon as convex pieces that cover it without overlapping: its triangles merged
// across their shared sides for as long as the merged outline stays convex. Each piece lists
// its corners in order (indices into `points`).
std::vector<std::vector<uint32_t>> ConvexPieces(std::span<const Vector2> points);

}  // namespace lanehold
