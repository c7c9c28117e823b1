#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <span>

#include <SDL.h>

#include "engine/draw_list.hpp"
#include "platform/sdl/render/canvas_fit.hpp"
#include "platform/sdl/render/span_rasterizer.hpp"

namespace lanehold {

// How the software renderer finds, in runs of triangles, the fans that the span filler fills
// as one convex outline.
namespace fans {

inline bool SamePoint(const SDL_Vertex& p, const SDL_Vertex& q) {
  return p.position.x == q.position.x && p.position.y == q.position.y;
}

inline float Cross(SDL_FPoint o, SDL_FPoint a, SDL_FPoint b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Whether the outline turns one way only, and the fan's triangles (of the given total
// area) tile it exactly, so filling the outline covers the very pixels they would.
inline bool TiledConvex(const SDL_FPoint* p, int n, float fanArea) {
  int sign = 0;
  float area = 0;
  for (int i = 0; i < n; ++i) {
    // The next two corners, without a division.
    const int j = i + 1 < n ? i + 1 : i + 1 - n;
    const int k = i + 2 < n ? i + 2 : i + 2 - n;
    const SDL_FPoint a = p[i], b = p[j], c = p[k];
    const float cross = Cross(a, b, c);
    area += a.x * b.y - b.x * a.y;
    if (std::fabs(cross) < 1e-4f) continue;
    const int s = cross > 0 ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  area = std::fabs(area) / 2;
  return sign != 0 && std::fabs(area - fanArea) <= 1e-3f * fanArea + 0.01f;
}

// Triangles already in pixels.
struct PixelVertices {
  std::span<const SDL_Vertex> v;
  size_t size() const { return v.size(); }
  SDL_FPoint At(size_t i) const { return v[i].position; }
  SDL_Color ColorOf(size_t i) const { return v[i].color; }
  bool SameColor(size_t i, size_t j) const {
    return SpanRasterizer::SameColor(v[i].color, v[j].color);
  }
  bool SamePoint(size_t i, size_t j) const { return fans::SamePoint(v[i], v[j]); }
};

// A command's triangles in canvas units, placed in pixels as they are read: most of them end
// up as corners of outlines, and only those need placing.
struct CanvasVertices {
  std::span<const DrawList::Vertex> v;
  float scale, offsetX, offsetY;
  size_t size() const { return v.size(); }
  SDL_FPoint At(size_t i) const { return {v[i].x * scale + offsetX, v[i].y * scale + offsetY}; }
  SDL_Color ColorOf(size_t i) const { return ToSdl(v[i].color); }
  // Bit for bit: cheaper than comparing floats, and the same for the colours and points
  // shapes share.
  bool SameColor(size_t i, size_t j) const {
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the bits are what is compared.
    return std::memcmp(&v[i].color, &v[j].color, sizeof(Color)) == 0;
  }
  bool SamePoint(size_t i, size_t j) const {
    static_assert(offsetof(DrawList::Vertex, y) == sizeof(float));
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the bits are what is compared.
    return std::memcmp(&v[i].x, &v[j].x, 2 * sizeof(float)) == 0;
  }
};

// Splits a run of triangles into what is filled. The shapes the draw list and the figures
// write, rectangles, lines and discs, arrive as fans of one colour around a shared first
// vertex ((a, b, c), (a, c, d), ...); such a fan that tiles a convex outline goes to
// sink.Convex as one outline (filled in one pass over its rows instead of one pass per
// triangle). Everything else goes to sink.Triangle one by one. sink.Skip(top, bottom) says
// whether a fan spanning those rows can be dropped before it is examined.
template <class Vertices, class Sink>
void SplitTriangles(const Vertices& v, Sink& sink) {
  const size_t n = v.size() / 3 * 3;
  SDL_FPoint outline[SpanRasterizer::kMaxCorners + 1];
  size_t i = 0;
  while (i < n) {
    size_t j = i + 3;
    if (v.SameColor(i, i + 1) && v.SameColor(i, i + 2)) {
      const size_t limit = std::min(n, i + size_t{3} * (SpanRasterizer::kMaxCorners - 2));
      while (j + 3 <= limit && v.SamePoint(j, i) && v.SamePoint(j + 1, j - 1) &&
             v.SameColor(i, j) && v.SameColor(i, j + 1) && v.SameColor(i, j + 2)) {
        j += 3;
      }
    }
    if (j - i < 6) {
      sink.Triangle(i);
      i += 3;
      continue;
    }
    // The outline: centre, then each triangle's far corners in turn.
    const SDL_FPoint centre = v.At(i);
    SDL_FPoint previous = v.At(i + 1);
    float top = std::min(centre.y, previous.y), bottom = std::max(centre.y, previous.y);
    float fanArea = 0;
    int count = 0;
    outline[count++] = centre;
    outline[count++] = previous;
    for (size_t k = i; k < j; k += 3) {
      const SDL_FPoint p = v.At(k + 2);
      outline[count++] = p;
      top = std::min(top, p.y);
      bottom = std::max(bottom, p.y);
      fanArea += std::fabs(Cross(centre, previous, p)) / 2;
      previous = p;
    }
    if (sink.Skip(top, bottom)) {
      i = j;
      continue;
    }
    const SDL_FPoint* corners = outline;
    int cornerCount = count;
    // A whole disc comes back to where it started: the centre is inside, not a corner.
    const SDL_FPoint first = outline[1], last = outline[count - 1];
    if (std::fabs(first.x - last.x) < 1e-3f && std::fabs(first.y - last.y) < 1e-3f) {
      corners = outline + 1;
      cornerCount = count - 2;
    }
    if (cornerCount >= 3 && TiledConvex(corners, cornerCount, fanArea)) {
      sink.Convex(corners, cornerCount, v.ColorOf(i), top, bottom);
    } else {
      for (size_t k = i; k < j; k += 3) sink.Triangle(k);
    }
    i = j;
  }
}

}  // namespace fans

}  // namespace lanehold
