#pragma once

#include <cstdint>
#include <span>

#include <SDL.h>

namespace lanehold {

// Fills triangles and convex outlines into 32-bit ARGB pixels (ARGB8888, not premultiplied),
// inside a clip rectangle. A pixel belongs to a shape when its centre lies inside, with
// half-open spans and rows, so shapes sharing an edge (the two halves of a quad, the
// triangles of a fan) never cover a pixel twice and translucent shapes blend once.
//
// Edges are walked in 16.16 fixed point, and an edge's x at a row depends only on the edge
// and the row: a triangle and the convex outline of the fan it belongs to agree on every
// pixel, and so does a shape drawn in several bands of rows.
//
// Occluders are rectangles that later opaque shapes will paint: spans skip them.
class SpanRasterizer {
 public:
  // Most corners a convex outline may have (a fan of a big disc has one per segment).
  static constexpr int kMaxCorners = 64;

  SpanRasterizer(uint32_t* pixels, int pitchPixels, const SDL_Rect& clip,
                 std::span<const SDL_Rect> occluders = {})
      : pixels_(pixels), pitch_(pitchPixels), clip_(clip), occluders_(occluders) {}

  // A triangle, its colours interpolated across it when its corners differ.
  void Triangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c);

  // A run of triangles (a batch of shapes): fans of one colour that tile a convex outline
  // (rectangles, lines, discs) are filled as that outline, the rest triangle by triangle.
  void Triangles(std::span<const SDL_Vertex> vertices);

  // A convex outline of one colour through the n corners p, either winding, at most
  // kMaxCorners of them: each row is one span between the two chains of edges that run from
  // its top corner to its bottom one (far fewer rows than its triangles would visit, and two
  // edges a row).
  void Convex(const SDL_FPoint* p, int n, SDL_Color color);

  // Whether no row of the clip can be touched by points spanning [top, bottom].
  bool OutsideRows(float top, float bottom) const;

  static bool SameColor(SDL_Color p, SDL_Color q) {
    return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
  }

 private:
  struct Paint;
  // Whether an occluder crosses rows [rowBegin, rowEnd) within the columns spanned by
  // [left, right].
  bool Occluded(int rowBegin, int rowEnd, float left, float right) const;
  // A span of row y, less the parts occluders cover.
  void Fill(uint32_t* row, int y, int xb, int xe, const Paint& paint) const;
  void Span(uint32_t* row, int xb, int xe, const Paint& paint) const;
  template <bool kOccluded>
  void ConvexRows(const SDL_FPoint* p, int n, int topIndex, int rowBegin, int rowEnd,
                  const Paint& paint);

  uint32_t* pixels_;
  int pitch_;
  SDL_Rect clip_;
  std::span<const SDL_Rect> occluders_;
};

}  // namespace lanehold
