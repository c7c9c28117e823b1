#pragma once

#include <algorithm>

#include "engine/draw_list.hpp"
#include "engine/vector.hpp"

namespace lanehold {

// Where the window's picture goes and how the world maps onto the canvas.
//
// The canvas is DrawList::kCanvasWidth (1080) units wide and keeps the screen's aspect,
// never wider than 9:16: a wider window shows the canvas letterboxed with bars at the sides.
// The world camera shows `height` world units over a 9:16 canvas (so about 12 units across)
// and keeps that scale on taller screens; its centre sits at the canvas's 9:16 centre moved
// down by half of any extra height, so on tall phones the lane stays between the top bar
// (which moves down for the notch) and the pages (which grow taller).
struct ViewCamera {
  static constexpr float kMinAspect = 16.0f / 9.0f;

  // Canvas size in canvas units.
  float canvasWidth = DrawList::kCanvasWidth;
  float canvasHeight = DrawList::kCanvasWidth * kMinAspect;
  // World centre and the world height shown by a 9:16 canvas.
  float worldX = 0;
  float worldY = 0;
  float worldHeight = 21.3f;

  // The canvas for a screen of width × height pixels.
  static ViewCamera ForScreen(int width, int height, float worldX, float worldY,
                              float worldHeight) {
    ViewCamera c;
    const float aspect = width > 0 ? static_cast<float>(height) / static_cast<float>(width) : 0;
    c.canvasHeight = DrawList::kCanvasWidth * std::max(aspect, kMinAspect);
    c.worldX = worldX;
    c.worldY = worldY;
    c.worldHeight = worldHeight;
    return c;
  }

  float PixelsPerUnit() const { return canvasWidth * kMinAspect / worldHeight; }
  float CentreY() const {
    const float base = canvasWidth * kMinAspect;
    return base / 2 + (canvasHeight - base) / 2;
  }
  Vector2 WorldToCanvas(Vector2 w) const {
    const float ppu = PixelsPerUnit();
    return {canvasWidth / 2 + (w.x - worldX) * ppu, CentreY() - (w.y - worldY) * ppu};
  }
  Vector2 CanvasToWorld(Vector2 c) const {
    const float ppu = PixelsPerUnit();
    return {worldX + (c.x - canvasWidth / 2) / ppu, worldY - (c.y - CentreY()) / ppu};
  }
};

// Where the canvas lands in a window of width × height pixels: scaled to fit, centred.
struct Letterbox {
  float scale = 1;
  float offsetX = 0;
  float offsetY = 0;

  static Letterbox Fit(float canvasWidth, float canvasHeight, int windowWidth, int windowHeight) {
    Letterbox l;
    if (canvasWidth <= 0 || canvasHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return l;
    l.scale = std::min(static_cast<float>(windowWidth) / canvasWidth,
                       static_cast<float>(windowHeight) / canvasHeight);
    l.offsetX = (static_cast<float>(windowWidth) - canvasWidth * l.scale) / 2;
    l.offsetY = (static_cast<float>(windowHeight) - canvasHeight * l.scale) / 2;
    return l;
  }
  Vector2 WindowToCanvas(float x, float y) const {
    return {(x - offsetX) / scale, (y - offsetY) / scale};
  }
  Vector2 CanvasToWindow(float x, float y) const {
    return {x * scale + offsetX, y * scale + offsetY};
  }
};

}  // namespace lanehold
