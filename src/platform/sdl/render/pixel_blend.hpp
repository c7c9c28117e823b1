#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <SDL.h>

namespace lanehold {

// Pixel arithmetic of the software drawing: 32-bit ARGB8888 pixels, not premultiplied.

// Row y of a surface's 32-bit pixels. The offset is reckoned in ptrdiff_t, so y * pitch of a
// tall picture cannot overflow an int.
inline uint32_t* PixelRow(SDL_Surface* s, int y) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) +
                                     static_cast<ptrdiff_t>(y) * s->pitch);
}
inline const uint32_t* PixelRow(const SDL_Surface* s, int y) {
  return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                           static_cast<ptrdiff_t>(y) * s->pitch);
}

inline uint32_t PackArgb(SDL_Color c) {
  return (uint32_t{c.a} << 24) | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | uint32_t{c.b};
}

// The smallest integer not below v. std::ceil is a library call without SSE4.1; pixel loops
// need it inline.
inline int CeilToInt(float v) {
  const int i = static_cast<int>(v);
  return i + (static_cast<float>(i) < v ? 1 : 0);
}

// Source over destination, colour alpha a (0..255).
inline uint32_t BlendOver(uint32_t dst, uint32_t sr, uint32_t sg, uint32_t sb, uint32_t a) {
  const uint32_t da = dst >> 24;
  const uint32_t dr = (dst >> 16) & 0xFF, dg = (dst >> 8) & 0xFF, db = dst & 0xFF;
  if (da == 255) {
    const uint32_t ia = 255 - a;
    return 0xFF000000u | (((sr * a + dr * ia + 127) / 255) << 16) |
           (((sg * a + dg * ia + 127) / 255) << 8) | ((sb * a + db * ia + 127) / 255);
  }
  // A translucent destination (a layer being drawn): the general "over".
  const uint32_t wd = da * (255 - a);   // destination weight ×255
  const uint32_t oa255 = a * 255 + wd;  // output alpha ×255
  if (oa255 == 0) return 0;
  const uint32_t r = (sr * a * 255 + dr * wd) / oa255;
  const uint32_t g = (sg * a * 255 + dg * wd) / oa255;
  const uint32_t b = (sb * a * 255 + db * wd) / oa255;
  return (((oa255 + 127) / 255) << 24) | (r << 16) | (g << 8) | b;
}

// A premultiplied ARGB colour over a non-premultiplied destination.
inline uint32_t BlendOverPremultiplied(uint32_t dst, uint32_t src) {
  const uint32_t a = src >> 24;
  if (a == 255) return src;
  const uint32_t ia = 255 - a;
  const uint32_t da = dst >> 24;
  const uint32_t dr = (dst >> 16) & 0xFF, dg = (dst >> 8) & 0xFF, db = dst & 0xFF;
  const uint32_t sr = (src >> 16) & 0xFF, sg = (src >> 8) & 0xFF, sb = src & 0xFF;
  if (da == 255) {
    return 0xFF000000u | (std::min(255u, sr + (dr * ia + 127) / 255) << 16) |
           (std::min(255u, sg + (dg * ia + 127) / 255) << 8) |
           std::min(255u, sb + (db * ia + 127) / 255);
  }
  // A translucent destination (a layer being drawn): premultiply it, add, and divide back.
  const uint32_t wd = da * ia;  // destination weight ×255
  const uint32_t oa255 = a * 255 + wd;
  if (oa255 == 0) return 0;
  auto ch = [&](uint32_t s, uint32_t d) {
    return std::min(255u, (s * 255 * 255 + d * wd) / oa255);
  };
  return (((oa255 + 127) / 255) << 24) | (ch(sr, dr) << 16) | (ch(sg, dg) << 8) | ch(sb, db);
}

}  // namespace lanehold
