/*
 * Draws text from white pictures whose alpha is glyph coverage, giving them their colour only when
 * they are blitted into an ARGB surface. SurfaceText::From prepares a text once: it takes over the
 * pictures, measures their ink and, for outlined text, merges both coverages into one array.
 * BlitText then draws a single picture, scaled if need be. BlitOutlinedText draws outline and fill
 * together, from the merged coverage when the placement matches it and otherwise from the two
 * pictures in one pass. The merged path keeps its last coloured result inside the SurfaceText, so
 * repeated draws in the same colours skip that work.
 */
#include "platform/sdl/render/surface_text.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "platform/sdl/render/canvas_fit.hpp"
#include "platform/sdl/render/pixel_blend.hpp"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace lanehold {

namespace {

// The smallest rectangle of a text picture holding all its ink (empty when it has none):
// glyph pictures carry wide empty margins of line height and bearings.
SDL_Rect InkBounds(const SDL_Surface* picture) {
  // The bounds start inside out, so the first inked pixel sets all four, and a picture without ink
  // leaves x1 at 0 and is caught by the test after the loops.
  int x0 = picture->w, y0 = picture->h, x1 = 0, y1 = 0;
  for (int y = 0; y < picture->h; ++y) {
    const auto* row = PixelRow(picture, y);
    for (int x = 0; x < picture->w; ++x) {
      if ((row[x] >> 24) == 0) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x + 1);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y + 1);
    }
  }
  if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

// Combines an outlined text's two coverages (see SurfaceText::coverage).
void CombineCoverage(SurfaceText& t, int shift) {
  const SDL_Surface* op = t.outline.get();
  const SDL_Surface* fp = t.fill.get();
  const int w = op->w, h = op->h;
  // One entry per outline pixel: outline alpha in the low byte, fill alpha in the high byte.
  std::vector<uint16_t> both(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  auto alpha = [](const SDL_Surface* s, int x, int y) { return PixelRow(s, y)[x] >> 24; };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) both[static_cast<size_t>(y) * w + x] = uint16_t(alpha(op, x, y));
  }
  for (int y = 0; y < fp->h; ++y) {
    for (int x = 0; x < fp->w; ++x) {
      const uint32_t f = alpha(fp, x, y);
      if (f == 0) continue;
      // The fill picture's corner lies `shift` pixels right of and below the outline's: with a
      // shift of 2, fill pixel (0, 0) lands on outline pixel (2, 2).
      const int bx = x + shift, by = y + shift;
      // Fill ink outside the outline picture: keep to the two-picture blit.
      if (bx < 0 || by < 0 || bx >= w || by >= h) return;
      // Fill alpha 0x80 over outline alpha 0xFF is stored as 0x80FF.
      both[static_cast<size_t>(by) * w + bx] |= uint16_t(f << 8);
    }
  }
  t.inkBegin.assign(static_cast<size_t>(h), 0);
  t.inkEnd.assign(static_cast<size_t>(h), 0);
  for (int y = 0; y < h; ++y) {
    const uint16_t* row = both.data() + static_cast<size_t>(y) * w;
    // A row without ink ends with b and e both at w, an empty range that BlitCoverage skips.
    int b = 0, e = w;
    while (b < w && row[b] == 0) ++b;
    while (e > b && row[e - 1] == 0) --e;
    t.inkBegin[y] = static_cast<int16_t>(b);
    t.inkEnd[y] = static_cast<int16_t>(e);
  }
  // Stored only once all the fill's ink has been found to fit. The early return above leaves
  // `coverage` empty, which is what sends BlitOutlinedText to BlitTwoPictures.
  t.coverage = std::move(both);
  t.coverageShift = shift;
}

// Outlined text from its combined coverage, the outline picture placed at `dst`.
void BlitCoverage(SDL_Surface* target, const SDL_Rect& clip, const SurfaceText& t,
                  const SDL_Rect& dst, Color outlineColor, Color fillColor) {
  // Outline and fill are first combined in these colours (kept while they stay the same),
  // so each pixel of the target is blended once; runs without ink are skipped.
  const SDL_Color oc = ToSdl(outlineColor), fc = ToSdl(fillColor);
  SDL_Rect area;
  if (!SDL_IntersectRect(&dst, &clip, &area)) return;
  const uint32_t oKey = PackArgb(oc), fKey = PackArgb(fc);
  // The size differs on the first draw, when nothing has been composited yet. The cache holds one
  // colour pair, so alternating between two pairs recomputes it at each draw. It is written even
  // though `t` is const, so draws of the same text must not run at the same time.
  if (t.composite.size() != t.coverage.size() || t.compositeOutline != oKey ||
      t.compositeFill != fKey) {
    t.composite.resize(t.coverage.size());
    t.compositeOutline = oKey;
    t.compositeFill = fKey;
    for (size_t i = 0; i < t.coverage.size(); ++i) {
      const uint32_t v = t.coverage[i];
      // Coverage times the colour's own alpha, rounded to nearest: coverage 128 with alpha 200
      // gives 25727 / 255 = 100.
      const uint32_t fa = ((v >> 8) * fc.a + 127) / 255;
      const uint32_t oa = ((v & 0xFF) * oc.a + 127) / 255;
      // Fill over outline, premultiplied, ×255².
      const uint32_t under = oa * (255 - fa);
      // 65025 is 255² and 32512 rounds to nearest. A white opaque fill at coverage 128 over a
      // solid black outline has fa = 128 and under = 255 · 127 = 32385; the channel becomes
      // 8355712 / 65025 = 128 and the alpha 65152 / 255 = 255.
      auto channel = [&](uint32_t f, uint32_t o) {
        return (f * fa * 255 + o * under + 32512) / 65025;
      };
      const uint32_t alpha = (fa * 255 + under + 127) / 255;
      t.composite[i] = (alpha << 24) | (channel(fc.r, oc.r) << 16) | (channel(fc.g, oc.g) << 8) |
                       channel(fc.b, oc.b);
    }
  }
  // Also the row length of `composite`: BlitOutlinedText comes here only when dst has the outline
  // picture's size.
  const int w = dst.w;
  for (int y = area.y; y < area.y + area.h; ++y) {
    const int py = y - dst.y;
    const int xb = std::max(area.x, dst.x + t.inkBegin[py]);
    const int xe = std::min(area.x + area.w, dst.x + t.inkEnd[py]);
    if (xb >= xe) continue;
    // Moved back by dst.x so that `src` and `out` are both indexed by the target's x.
    const uint32_t* src = t.composite.data() + static_cast<size_t>(py) * w - dst.x;
    auto* out = PixelRow(target, y);
    int x = xb;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i all = _mm_set1_epi16(255);
    const __m128i bias = _mm_set1_epi16(127);
    const __m128i one = _mm_set1_epi16(1);
    for (; x + 4 <= xe; x += 4) {
      const __m128i s4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
      const __m128i sa = _mm_and_si128(s4, alphaMask);
      // Four fully transparent source pixels leave the target as it is, so it need not even be
      // read.
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero)) == 0xFFFF) continue;
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x));
      // The vector path forces the result's alpha to 255, which is right only over opaque pixels;
      // one translucent pixel among the four sends them all through the scalar blend.
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, alphaMask), alphaMask)) != 0xFFFF) {
        for (int k = 0; k < 4; ++k) out[x + k] = BlendOverPremultiplied(out[x + k], src[x + k]);
        continue;
      }
      // Per channel d·(255 − a) / 255 + s, the division exact as in the spans.
      auto blend = [&](__m128i sHalf, __m128i dHalf) {
        const __m128i a16 =
            _mm_shufflehi_epi16(_mm_shufflelo_epi16(sHalf, 0xFF), 0xFF);  // alpha in each lane
        // At most 255 · 255 + 127 = 65152, so the sum fits an unsigned 16-bit lane. For d = 200, a
        // = 128 and s = 64, t is 25527, q is (25527 + 1 + 99) >> 8 = 100, and the result is 164.
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(dHalf, _mm_sub_epi16(all, a16)), bias);
        const __m128i q =
            _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, one), _mm_srli_epi16(t, 8)), 8);
        return _mm_add_epi16(q, sHalf);
      };
      const __m128i lo = blend(_mm_unpacklo_epi8(s4, zero), _mm_unpacklo_epi8(d, zero));
      const __m128i hi = blend(_mm_unpackhi_epi8(s4, zero), _mm_unpackhi_epi8(d, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                       _mm_or_si128(_mm_packus_epi16(lo, hi), alphaMask));
    }
#endif
    // The zero to three pixels left over, or the whole run without SSE2.
    for (; x < xe; ++x) {
      if ((src[x] >> 24) != 0) out[x] = BlendOverPremultiplied(out[x], src[x]);
    }
  }
}

// Returns false, with nothing drawn, when either picture would have to be scaled. True means the
// text is dealt with, even if the clip hid all of it. Both pictures must be present.
bool BlitTwoPictures(SDL_Surface* target, const SDL_Rect& clip, const SurfaceText& t,
                     const SDL_Rect& outlineDst, Color outlineColor, const SDL_Rect& fillDst,
                     Color fillColor) {
  // Outline and fill in one pass over the target: each pixel is read and written once, and
  // where the fill covers it opaquely the outline under it is not blended at all. Scaled
  // pictures take the general path.
  const SDL_Surface* op = t.outline.get();
  const SDL_Surface* fp = t.fill.get();
  if (outlineDst.w != op->w || outlineDst.h != op->h || fillDst.w != fp->w || fillDst.h != fp->h) {
    return false;
  }
  const SDL_Color oc = ToSdl(outlineColor), fc = ToSdl(fillColor);
  const SDL_Rect oInk{outlineDst.x + t.outlineInk.x, outlineDst.y + t.outlineInk.y, t.outlineInk.w,
                      t.outlineInk.h};
  const SDL_Rect fInk{fillDst.x + t.fillInk.x, fillDst.y + t.fillInk.y, t.fillInk.w, t.fillInk.h};
  SDL_Rect both;
  // A picture without ink adds nothing to the area. With both empty, `both` is empty too and the
  // intersection below ends the call.
  if (oInk.w <= 0 || fInk.w <= 0) {
    both = oInk.w <= 0 ? fInk : oInk;
  } else {
    SDL_UnionRect(&oInk, &fInk, &both);
  }
  SDL_Rect area;
  if (!SDL_IntersectRect(&both, &clip, &area)) return true;
  const uint32_t fillSolid = PackArgb(fc), outlineSolid = PackArgb(oc);
  const bool fillOpaque = fc.a == 255, outlineOpaque = oc.a == 255;
  for (int y = area.y; y < area.y + area.h; ++y) {
    // A fully transparent colour switches its layer off for the row.
    const bool oRow = oc.a > 0 && y >= oInk.y && y < oInk.y + oInk.h;
    const bool fRow = fc.a > 0 && y >= fInk.y && y < fInk.y + fInk.h;
    if (!oRow && !fRow) continue;
    // A layer that is off gets the empty range [0, 0), so the tests on x below never read its null
    // row pointer.
    const int ox0 = oRow ? std::max(area.x, oInk.x) : 0;
    const int ox1 = oRow ? std::min(area.x + area.w, oInk.x + oInk.w) : 0;
    const int fx0 = fRow ? std::max(area.x, fInk.x) : 0;
    const int fx1 = fRow ? std::min(area.x + area.w, fInk.x + fInk.w) : 0;
    // Rows of the pictures, indexed by target x.
    const auto* oSrc = oRow ? PixelRow(op, (y - outlineDst.y)) : nullptr;
    const auto* fSrc = fRow ? PixelRow(fp, (y - fillDst.y)) : nullptr;
    auto* out = PixelRow(target, y);
    // When only one layer is on, both arguments are that layer's bound, so the zeros of the other
    // cannot widen the range.
    const int xb = std::min(oRow ? ox0 : fx0, fRow ? fx0 : ox0);
    const int xe = std::max(oRow ? ox1 : fx1, fRow ? fx1 : ox1);
    for (int x = xb; x < xe; ++x) {
      const uint32_t fCov = x >= fx0 && x < fx1 ? fSrc[x - fillDst.x] >> 24 : 0;
      if (fCov == 255 && fillOpaque) {
        out[x] = fillSolid;
        continue;
      }
      const uint32_t oCov = x >= ox0 && x < ox1 ? oSrc[x - outlineDst.x] >> 24 : 0;
      if (oCov == 0 && fCov == 0) continue;
      uint32_t d = out[x];
      // A solid outline pixel replaces the target's colour outright; a partly covering fill is
      // then blended over that and not over the old pixel.
      if (oCov == 255 && outlineOpaque) {
        d = outlineSolid;
      } else if (oCov != 0) {
        d = BlendOver(d, oc.r, oc.g, oc.b, (oCov * oc.a + 127) / 255);
      }
      if (fCov != 0) d = BlendOver(d, fc.r, fc.g, fc.b, (fCov * fc.a + 127) / 255);
      out[x] = d;
    }
  }
  return true;
}

}  // namespace

// Takes ownership of the pictures. Without a fill the result has no size, ink or coverage. Width
// and height are the fill's, so the outline's extra margin is not counted in them.
SurfaceText SurfaceText::From(WhiteText&& white) {
  SurfaceText t;
  t.fill = std::move(white.fill);
  t.outline = std::move(white.outline);
  if (t.fill == nullptr) return t;
  t.width = t.fill->w;
  t.height = t.fill->h;
  t.fillInk = InkBounds(t.fill.get());
  if (t.outline != nullptr) {
    t.outlineInk = InkBounds(t.outline.get());
    CombineCoverage(t, white.outlinePixels);
  }
  return t;
}

// `ink` is in the picture's own pixels and is used only when dst has the picture's size; a scaled
// draw visits every pixel of the clipped dst.
void BlitText(SDL_Surface* target, const SDL_Rect& clip, const SDL_Surface* picture,
              const SDL_Rect& ink, Color color, const SDL_Rect& dst) {
  // The picture is white; its alpha is the glyph coverage. Blended here rather than by SDL's
  // colour-modulating blitter, which costs several times more per pixel.
  const SDL_Color col = ToSdl(color);
  if (col.a == 0 || dst.w <= 0 || dst.h <= 0) return;
  SDL_Rect area;
  if (!SDL_IntersectRect(&dst, &clip, &area)) return;
  const bool scaled = dst.w != picture->w || dst.h != picture->h;
  const uint32_t solid = PackArgb(col);
  if (!scaled) {
    const SDL_Rect inked{dst.x + ink.x, dst.y + ink.y, ink.w, ink.h};
    if (!SDL_IntersectRect(&inked, &area, &area)) return;
    for (int y = area.y; y < area.y + area.h; ++y) {
      const auto* src = PixelRow(picture, (y - dst.y));
      auto* out = PixelRow(target, y);
      for (int x = area.x; x < area.x + area.w; ++x) {
        const uint32_t coverage = src[x - dst.x] >> 24;
        if (coverage == 0) continue;
        if (coverage == 255 && col.a == 255) {
          out[x] = solid;
        } else {
          out[x] = BlendOver(out[x], col.r, col.g, col.b, (coverage * col.a + 127) / 255);
        }
      }
    }
    return;
  }
  for (int y = area.y; y < area.y + area.h; ++y) {
    // Nearest sample, rounded down. As y - dst.y is at most dst.h - 1, the row stays inside the
    // picture: 10 rows drawn 20 high give 19 · 10 / 20 = 9 for the last one.
    const int sy = scaled ? (y - dst.y) * picture->h / dst.h : y - dst.y;
    const auto* src = PixelRow(picture, sy);
    auto* out = PixelRow(target, y);
    for (int x = area.x; x < area.x + area.w; ++x) {
      const int sx = scaled ? (x - dst.x) * picture->w / dst.w : x - dst.x;
      const uint32_t coverage = src[sx] >> 24;
      if (coverage == 0) continue;
      const uint32_t a = (coverage * col.a + 127) / 255;
      out[x] = a == 255 ? solid : BlendOver(out[x], col.r, col.g, col.b, a);
    }
  }
}

// The merged coverage has the fill's offset built in, so it serves only unscaled pictures placed
// exactly coverageShift apart on both axes. Any other placement goes to BlitTwoPictures, whose
// false result is passed on and leaves the drawing to the caller.
bool BlitOutlinedText(SDL_Surface* target, const SDL_Rect& clip, const SurfaceText& t,
                      const SDL_Rect& outlineDst, Color outlineColor, const SDL_Rect& fillDst,
                      Color fillColor) {
  if (!t.coverage.empty() && outlineDst.w == t.outline->w && outlineDst.h == t.outline->h &&
      fillDst.w == t.fill->w && fillDst.h == t.fill->h &&
      fillDst.x - outlineDst.x == t.coverageShift && fillDst.y - outlineDst.y == t.coverageShift) {
    BlitCoverage(target, clip, t, outlineDst, outlineColor, fillColor);
    return true;
  }
  return BlitTwoPictures(target, clip, t, outlineDst, outlineColor, fillDst, fillColor);
}

}  // namespace lanehold
