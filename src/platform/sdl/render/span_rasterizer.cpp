#include "platform/sdl/render/span_rasterizer.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/sdl/render/pixel_blend.hpp"
#include "platform/sdl/render/triangle_fans.hpp"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace lanehold {

namespace {

constexpr int kFixedShift = 16;
constexpr double kFixedOne = 65536.0;

int64_t FloorToInt64(double v) {
  const auto i = static_cast<int64_t>(v);
  return i - (static_cast<double>(i) > v ? 1 : 0);
}

// An edge from its upper end to its lower end: the rows whose centres it spans,
// [first, last), and its x at their centres in 16.16 fixed point.
// Left unset by default: a convex outline sets up its edges in arrays of kMaxCorners, and
// clearing those would cost more than filling its rows.
struct Edge {
  int first;
  int last;
  int64_t x0;  // at the centre of row `first`
  int64_t step;

  // `upper` must not lie below `lower`.
  void Set(SDL_FPoint upper, SDL_FPoint lower) {
    SetRows(upper, lower);
    if (first < last) SetSlope(upper, lower);
  }
  // Set in two steps, for a caller that only needs the slope of edges crossing certain rows.
  void SetRows(SDL_FPoint upper, SDL_FPoint lower) {
    first = CeilToInt(upper.y - 0.5f);
    last = CeilToInt(lower.y - 0.5f);
  }
  void SetSlope(SDL_FPoint upper, SDL_FPoint lower) {
    const double slope = (static_cast<double>(lower.x) - upper.x) / (lower.y - upper.y);
    const double centre = static_cast<double>(first) + 0.5;
    x0 = FloorToInt64((upper.x + (centre - upper.y) * slope) * kFixedOne + 0.5);
    step = FloorToInt64(slope * kFixedOne + 0.5);
  }
  int64_t At(int row) const { return x0 + static_cast<int64_t>(row - first) * step; }
};

// The first pixel column whose centre is not left of a fixed-point x.
inline int64_t Column(int64_t x) {
  return (x + (int64_t{1} << (kFixedShift - 1)) - 1) >> kFixedShift;
}

}  // namespace

// A colour made ready for spans once per shape rather than once per span.
struct SpanRasterizer::Paint {
  SDL_Color color;
  uint32_t packed;
#ifdef __SSE2__
  // Per channel in 16-bit lanes, in the memory order of a pixel (b, g, r, a): colour × alpha
  // + 127 (rounding), and 255 − alpha.
  __m128i source = _mm_setzero_si128();
  __m128i inverse = _mm_setzero_si128();
#endif

  explicit Paint(SDL_Color c) : color(c), packed(PackArgb(c)) {
#ifdef __SSE2__
    // Only blending reads them.
    if (c.a == 255) return;
    const auto lane = [&](uint32_t v) { return static_cast<int16_t>(v * c.a + 127); };
    source = _mm_setr_epi16(lane(c.b), lane(c.g), lane(c.r), 0, lane(c.b), lane(c.g), lane(c.r), 0);
    inverse = _mm_set1_epi16(static_cast<int16_t>(255 - c.a));
#endif
  }
};

namespace {

// n pixels from p set to one opaque colour.
inline void FillOpaque(uint32_t* p, int n, uint32_t packed) {
#ifdef __SSE2__
  // Spans are short (a limb is a few pixels wide): four at a time, the last four
  // overlapping the ones before rather than a loop of single pixels.
  if (n >= 4) {
    const __m128i v = _mm_set1_epi32(static_cast<int>(packed));
    int i = 0;
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
    if (i < n) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + n - 4), v);
    return;
  }
  for (int i = 0; i < n; ++i) p[i] = packed;
#else
  std::fill(p, p + n, packed);
#endif
}

}  // namespace

inline void SpanRasterizer::Span(uint32_t* row, int xb, int xe, const Paint& paint) const {
  const SDL_Color c = paint.color;
  if (c.a == 255) {
    FillOpaque(row + xb, xe - xb, paint.packed);
    return;
  }
  if (c.a == 0) return;
  int x = xb;
#ifdef __SSE2__
  // Four pixels at a time where the destination is opaque (all of the frame itself): per
  // channel (s·a + d·(255 − a) + 127) / 255 in 16-bit lanes, the division done exactly as
  // (t + 1 + (t >> 8)) >> 8, which holds for every t up to 65535 − 255.
  const __m128i zero = _mm_setzero_si128();
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i one = _mm_set1_epi16(1);
  const auto blend = [&](__m128i half) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(half, paint.inverse), paint.source);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, one), _mm_srli_epi16(t, 8)), 8);
  };
  // The last one to three pixels go four at a time too, the pixels after the span written
  // back as they were, as long as the row's memory holds them.
  for (; x < xe && x + 4 <= pitch_; x += 4) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, alphaMask), alphaMask)) != 0xFFFF) {
      break;
    }
    const __m128i lo = blend(_mm_unpacklo_epi8(d, zero));
    const __m128i hi = blend(_mm_unpackhi_epi8(d, zero));
    __m128i out = _mm_or_si128(_mm_packus_epi16(lo, hi), alphaMask);
    if (x + 4 > xe) {
      const __m128i inside = _mm_cmpgt_epi32(_mm_set1_epi32(xe - x), _mm_setr_epi32(0, 1, 2, 3));
      out = _mm_or_si128(_mm_and_si128(inside, out), _mm_andnot_si128(inside, d));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), out);
  }
#endif
  for (; x < xe; ++x) row[x] = BlendOver(row[x], c.r, c.g, c.b, c.a);
}

bool SpanRasterizer::OutsideRows(float top, float bottom) const {
  return CeilToInt(bottom - 0.5f) <= clip_.y || CeilToInt(top - 0.5f) >= clip_.y + clip_.h;
}

bool SpanRasterizer::Occluded(int rowBegin, int rowEnd, float left, float right) const {
  if (occluders_.empty()) return false;
  // Columns whose centres the shape may reach, a pixel wider each side.
  const int colBegin = CeilToInt(left - 0.5f) - 1, colEnd = CeilToInt(right - 0.5f) + 1;
  for (const SDL_Rect& r : occluders_) {
    if (r.y < rowEnd && r.y + r.h > rowBegin && r.x < colEnd && r.x + r.w > colBegin) return true;
  }
  return false;
}

void SpanRasterizer::Triangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
  if (OutsideRows(std::min({a.position.y, b.position.y, c.position.y}),
                  std::max({a.position.y, b.position.y, c.position.y}))) {
    return;
  }
  const SDL_Vertex* v[3] = {&a, &b, &c};
  if (v[1]->position.y < v[0]->position.y) std::swap(v[0], v[1]);
  if (v[2]->position.y < v[1]->position.y) std::swap(v[1], v[2]);
  if (v[1]->position.y < v[0]->position.y) std::swap(v[0], v[1]);
  const float x0 = v[0]->position.x, y0 = v[0]->position.y;
  const float x1 = v[1]->position.x, y1 = v[1]->position.y;
  const float x2 = v[2]->position.x, y2 = v[2]->position.y;
  if (y2 - y0 <= 0) return;
  Edge longEdge{}, topEdge{}, bottomEdge{};
  longEdge.Set(v[0]->position, v[2]->position);
  topEdge.Set(v[0]->position, v[1]->position);
  bottomEdge.Set(v[1]->position, v[2]->position);
  const int rowBegin = std::max(clip_.y, longEdge.first);
  const int rowEnd = std::min(clip_.y + clip_.h, longEdge.last);
  if (rowBegin >= rowEnd) return;
  const int rowMid = topEdge.last;

  const bool uniform = SameColor(a.color, b.color) && SameColor(a.color, c.color);
  // Colour planes of a shaded triangle: value = base + dx * x + dy * y.
  float plane[4][3] = {};
  if (!uniform) {
    const float det = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
    if (det == 0) return;
    auto channels = [](SDL_Color col) {
      return std::array<float, 4>{float(col.r), float(col.g), float(col.b), float(col.a)};
    };
    const auto c0 = channels(v[0]->color), c1 = channels(v[1]->color), c2 = channels(v[2]->color);
    for (int k = 0; k < 4; ++k) {
      const float dx = ((c1[k] - c0[k]) * (y2 - y0) - (c2[k] - c0[k]) * (y1 - y0)) / det;
      const float dy = ((c2[k] - c0[k]) * (x1 - x0) - (c1[k] - c0[k]) * (x2 - x0)) / det;
      plane[k][0] = c0[k] - dx * x0 - dy * y0;
      plane[k][1] = dx;
      plane[k][2] = dy;
    }
  }
  // A vertical gradient (a shaded rectangle's halves) changes colour only from row to row:
  // when no channel moves by a quarter step across the triangle, each row is one span.
  bool rowUniform = uniform;
  if (!uniform) {
    const float width = std::max({x0, x1, x2}) - std::min({x0, x1, x2});
    rowUniform = true;
    for (int k = 0; k < 4; ++k) rowUniform = rowUniform && std::fabs(plane[k][1]) * width < 0.25f;
  }
  int32_t step[4] = {};
  if (!rowUniform) {
    // A channel cannot change by more than 255 within the triangle: the clamp only keeps
    // a degenerate sliver's steps finite.
    for (int k = 0; k < 4; ++k) {
      step[k] = static_cast<int32_t>(std::clamp(plane[k][1], -4096.0f, 4096.0f) * 65536.0f);
    }
  }
  const Paint flat(a.color);
  const bool occluded = Occluded(rowBegin, rowEnd, std::min({x0, x1, x2}), std::max({x0, x1, x2}));
  const auto fill = [&](uint32_t* row, int y, int xb, int xe, const Paint& paint) {
    if (occluded) {
      Fill(row, y, xb, xe, paint);
    } else {
      Span(row, xb, xe, paint);
    }
  };
  const int64_t clipLeft = clip_.x, clipRight = clip_.x + clip_.w;
  for (int y = rowBegin; y < rowEnd; ++y) {
    const int64_t xl = longEdge.At(y);
    const int64_t xs = y < rowMid ? topEdge.At(y) : bottomEdge.At(y);
    const int xb = static_cast<int>(std::max(clipLeft, Column(std::min(xl, xs))));
    const int xe = static_cast<int>(std::min(clipRight, Column(std::max(xl, xs))));
    if (xb >= xe) continue;
    uint32_t* row = pixels_ + static_cast<ptrdiff_t>(y) * pitch_;
    if (uniform) {
      fill(row, y, xb, xe, flat);
      continue;
    }
    const float yc = static_cast<float>(y) + 0.5f;
    if (rowUniform) {
      const float xc = (static_cast<float>(xb) + static_cast<float>(xe)) / 2;
      auto at = [&](int k) {
        return static_cast<Uint8>(
            std::clamp(plane[k][0] + plane[k][1] * xc + plane[k][2] * yc + 0.5f, 0.0f, 255.0f));
      };
      fill(row, y, xb, xe, Paint(SDL_Color{at(0), at(1), at(2), at(3)}));
      continue;
    }
    // Along the row in 16.16 fixed point: exact to well under a step for any span.
    int32_t value[4];
    for (int k = 0; k < 4; ++k) {
      const float start =
          plane[k][0] + plane[k][1] * (static_cast<float>(xb) + 0.5f) + plane[k][2] * yc;
      value[k] = static_cast<int32_t>(std::clamp(start, -1000.0f, 1255.0f) * 65536.0f) + 32768;
    }
#ifdef __SSE2__
    // All four channels in one register, in the pixel's memory order (b, g, r, a); the
    // two saturating packs clamp each to 0..255.
    __m128i lanes = _mm_setr_epi32(value[2], value[1], value[0], value[3]);
    const __m128i steps = _mm_setr_epi32(step[2], step[1], step[0], step[3]);
    for (int x = xb; x < xe; ++x) {
      const __m128i words = _mm_packs_epi32(_mm_srai_epi32(lanes, 16), _mm_setzero_si128());
      const auto argb = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
      lanes = _mm_add_epi32(lanes, steps);
      const uint32_t pa = argb >> 24;
      if (pa != 0)
        row[x] = BlendOver(row[x], (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, pa);
    }
#else
    for (int x = xb; x < xe; ++x) {
      auto at = [&](int k) { return static_cast<uint32_t>(std::clamp(value[k] >> 16, 0, 255)); };
      const uint32_t pa = at(3);
      if (pa != 0) row[x] = BlendOver(row[x], at(0), at(1), at(2), pa);
      for (int k = 0; k < 4; ++k) value[k] += step[k];
    }
#endif
  }
}

void SpanRasterizer::Convex(const SDL_FPoint* p, int n, SDL_Color color) {
  n = std::min(n, kMaxCorners);
  if (n < 3 || color.a == 0) return;
  int topIndex = 0;
  float top = p[0].y, bottom = p[0].y, left = p[0].x, right = p[0].x;
  for (int i = 1; i < n; ++i) {
    if (p[i].y < top) {
      top = p[i].y;
      topIndex = i;
    }
    bottom = std::max(bottom, p[i].y);
    left = std::min(left, p[i].x);
    right = std::max(right, p[i].x);
  }
  const int rowBegin = std::max(clip_.y, CeilToInt(top - 0.5f));
  const int rowEnd = std::min(clip_.y + clip_.h, CeilToInt(bottom - 0.5f));
  if (rowBegin >= rowEnd) return;
  const Paint paint(color);
  if (Occluded(rowBegin, rowEnd, left, right)) {
    ConvexRows<true>(p, n, topIndex, rowBegin, rowEnd, paint);
  } else {
    ConvexRows<false>(p, n, topIndex, rowBegin, rowEnd, paint);
  }
}

template <bool kOccluded>
void SpanRasterizer::ConvexRows(const SDL_FPoint* p, int n, int topIndex, int rowBegin, int rowEnd,
                                const Paint& paint) {
  // The two chains of edges from the top corner, one walking the corners forwards, the other
  // backwards, each kept as the edges that cross a row centre, top to bottom. They are all set
  // up before the rows are walked: their divisions then overlap instead of each waiting for
  // the rows above it.
  Edge a[kMaxCorners];
  Edge b[kMaxCorners];
  const auto chain = [&](Edge* edges, int step) {
    int count = 0;
    for (int k = 0, at = topIndex; k < n; ++k) {
      const int next = at + step < 0 ? at + step + n : at + step >= n ? at + step - n : at + step;
      const SDL_FPoint& u = p[at];
      const SDL_FPoint& w = p[next];
      at = next;
      if (w.y <= u.y) continue;  // flat (or not going down): crosses no row
      Edge& e = edges[count];
      e.SetRows(u, w);
      // Between two row centres, or wholly above or below the rows drawn: never reached (the
      // edges of a chain meet at their corners, so those below come after every row drawn).
      if (e.first >= e.last || e.last <= rowBegin || e.first >= rowEnd) continue;
      e.SetSlope(u, w);
      ++count;
    }
    return count;
  };
  const int countA = chain(a, 1);
  const int countB = chain(b, -1);
  if (countA == 0 || countB == 0) return;
  const Edge* ea = a;
  const Edge* eb = b;
  const Edge* endA = a + countA;
  const Edge* endB = b + countB;
  // What the rows need, in locals: pixel stores may alias any int the loop would read again.
  int64_t xa = ea->At(rowBegin), xb = eb->At(rowBegin);
  int64_t stepA = ea->step, stepB = eb->step;
  int lastA = ea->last, lastB = eb->last;
  const int64_t clipLeft = clip_.x, clipRight = clip_.x + clip_.w;
  const bool opaque = paint.color.a == 255;
  const uint32_t packed = paint.packed;
  const ptrdiff_t pitch = pitch_;
  uint32_t* row = pixels_ + static_cast<ptrdiff_t>(rowBegin) * pitch;
  for (int y = rowBegin; y < rowEnd; ++y, row += pitch) {
    if (y >= lastA) {
      while (ea != endA && ea->last <= y) ++ea;
      if (ea == endA) return;
      xa = ea->At(y);
      stepA = ea->step;
      lastA = ea->last;
    }
    if (y >= lastB) {
      while (eb != endB && eb->last <= y) ++eb;
      if (eb == endB) return;
      xb = eb->At(y);
      stepB = eb->step;
      lastB = eb->last;
    }
    const int xl = static_cast<int>(std::max(clipLeft, Column(std::min(xa, xb))));
    const int xr = static_cast<int>(std::min(clipRight, Column(std::max(xa, xb))));
    xa += stepA;
    xb += stepB;
    if (xl >= xr) continue;
    if constexpr (kOccluded) {
      Fill(row, y, xl, xr, paint);
    } else if (opaque) {
      FillOpaque(row + xl, xr - xl, packed);
    } else {
      Span(row, xl, xr, paint);
    }
  }
}

void SpanRasterizer::Fill(uint32_t* row, int y, int xb, int xe, const Paint& paint) const {
  int b = xb;
  while (b < xe) {
    int next = xe;
    bool inside = false;
    for (const SDL_Rect& r : occluders_) {
      if (y < r.y || y >= r.y + r.h) continue;
      if (r.x <= b && b < r.x + r.w) {
        b = r.x + r.w;
        inside = true;
        break;
      }
      if (r.x > b && r.x < next) next = r.x;
    }
    if (inside) continue;
    Span(row, b, next, paint);
    b = next;
  }
}

void SpanRasterizer::Triangles(std::span<const SDL_Vertex> v) {
  struct Direct {
    SpanRasterizer& raster;
    std::span<const SDL_Vertex> v;
    void Triangle(size_t i) { raster.Triangle(v[i], v[i + 1], v[i + 2]); }
    void Convex(const SDL_FPoint* p, int n, SDL_Color color, float, float) {
      raster.Convex(p, n, color);
    }
    bool Skip(float top, float bottom) const { return raster.OutsideRows(top, bottom); }
  } sink{*this, v};
  fans::SplitTriangles(fans::PixelVertices{v}, sink);
}

}  // namespace lanehold
