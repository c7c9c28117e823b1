#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include <SDL.h>

#include "engine/draw_list.hpp"
#include "engine/view_camera.hpp"

namespace lanehold {

// What both renderers make of a draw list in pixels: colours as bytes, the canvas fitted into
// the picture and the rectangles of its clips.

inline Uint8 ToByte(float v) {
  // Never negative after the clamp, so adding a half rounds to nearest.
  // NOLINTNEXTLINE(bugprone-incorrect-roundings)
  return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

inline SDL_Color ToSdl(Color c) {
  return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

// Six vertices of one colour forming a quad (a, b, c, a, c, d), as the draw list writes plain
// rectangles and lines; axis-aligned ones with a at the top left.
inline bool IsPlainQuad(std::span<const DrawList::Vertex> v, bool axisAligned = true) {
  if (v.size() != 6) return false;
  for (const DrawList::Vertex& q : v) {
    if (!(q.color == v[0].color)) return false;
  }
  const bool quad = v[3].x == v[0].x && v[3].y == v[0].y && v[4].x == v[2].x && v[4].y == v[2].y;
  if (!axisAligned) return quad;
  return quad && v[1].y == v[0].y && v[2].x == v[1].x && v[5].x == v[0].x && v[5].y == v[2].y;
}

// A draw list's canvas in a picture of width × height pixels: letterboxed (black bars
// around it), canvas units scaled to pixels.
struct CanvasFit {
  Letterbox box;
  // The canvas's pixels, within the picture.
  SDL_Rect canvas{0, 0, 0, 0};
  int width = 0;
  int height = 0;

  static CanvasFit Of(const DrawList& list, int width, int height) {
    CanvasFit fit;
    fit.width = width;
    fit.height = height;
    fit.box = Letterbox::Fit(list.Width(), list.Height(), width, height);
    fit.canvas = fit.ToPixels({0, 0, list.Width(), list.Height()});
    const SDL_Rect whole{0, 0, width, height};
    if (!SDL_IntersectRect(&fit.canvas, &whole, &fit.canvas)) fit.canvas = {0, 0, 0, 0};
    return fit;
  }

  // A canvas rectangle in pixels, its edges rounded to the nearest pixel.
  SDL_Rect ToPixels(const DrawRect& r) const {
    auto px = [](float v) { return static_cast<int>(std::floor(v + 0.5f)); };
    const int x0 = px(r.x * box.scale + box.offsetX);
    const int y0 = px(r.y * box.scale + box.offsetY);
    const int x1 = px((r.x + r.w) * box.scale + box.offsetX);
    const int y1 = px((r.y + r.h) * box.scale + box.offsetY);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }

  // The pixels the commands of clip `clip` of `list` may draw: the canvas, cut by the clip's
  // rectangle (all zero when nothing is left).
  SDL_Rect ClipRect(const DrawList& list, uint16_t clip) const {
    SDL_Rect r = canvas;
    if (clip != 0) {
      // ClipOf takes a command; a probe carries the index.
      DrawList::Command probe;
      probe.clip = clip;
      if (const DrawRect* rect = list.ClipOf(probe)) {
        const SDL_Rect px = ToPixels(*rect);
        if (!SDL_IntersectRect(&px, &canvas, &r)) r = {0, 0, 0, 0};
      }
    }
    return r;
  }
};

}  // namespace lanehold
