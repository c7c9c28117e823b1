#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/draw_list.hpp"
#include "platform/sdl/render/picture_cache.hpp"

namespace lanehold {

// Draws a DrawList into a picture: clears it to black and draws the list over it, the canvas
// letterboxed into the picture (black bars) and its units scaled to pixels. Texts are
// rendered once per (text, pixel size, bold, outline) in white and tinted when drawn, a
// Layer is drawn once and re-used while its key, version and the picture's size stay the
// same, and cached pictures unused for kEvictAfterFrames frames are freed.
//
// Two implementations: GpuDrawRenderer through an SDL_Renderer (the GPU window) and
// SoftwareDrawRenderer straight into an ARGB8888 SDL_Surface (offscreen pictures, tests, the
// window without a GPU). Each owns the SDL_ttf library while it lives. Not thread-safe: one
// renderer, one thread.
class DrawRenderer {
 public:
  static constexpr uint32_t kEvictAfterFrames = kEvictPicturesAfterFrames;

  virtual ~DrawRenderer() = default;
  DrawRenderer(const DrawRenderer&) = delete;
  DrawRenderer& operator=(const DrawRenderer&) = delete;

  // Draws the list over the whole of the renderer's picture (see each implementation).
  virtual void Draw(const DrawList& list) = 0;

  // Times a layer's content was drawn into its cached picture (a cache miss).
  virtual uint64_t LayerRenders() const = 0;
  // Texts rendered into new pictures (cache misses), and texts cached right now.
  virtual uint64_t TextRenders() const = 0;
  virtual size_t CachedTexts() const = 0;
  virtual size_t CachedLayers() const = 0;
  // Batches of shapes sent in the last Draw (one SDL_RenderGeometry call each on the GPU),
  // for checking the batching.
  virtual int GeometryCalls() const = 0;
  // Bands of rows the last Draw left as they were, their commands being those of the frame
  // before (always 0 on the GPU, which draws every frame whole).
  virtual int KeptBands() const = 0;
  // The next Draw draws the whole picture (for a caller that changed its pixels).
  virtual void ForgetFrame() = 0;

 protected:
  DrawRenderer() = default;
};

}  // namespace lanehold
