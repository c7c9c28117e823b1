#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include <SDL.h>

#include "platform/sdl/render/picture_cache.hpp"
#include "platform/sdl/render/pixel_blend.hpp"

namespace lanehold {

// The software renderer's cached layer: its content drawn once into an ARGB8888 surface of
// the picture's size. When every pixel of the canvas is opaque it is copied into frames
// instead of blended (and lets the frame skip its clear), and when its rows have few colour
// changes (a sky, hills, the ground) as runs of one colour, filled instead of copied, so that
// drawing it reads a few kilobytes instead of the whole picture.
struct SurfaceLayer {
  struct Run {
    int end;  // the column after the run
    uint32_t pixel;
  };

  OwnedSurface surface;
  bool opaque = false;
  // Row y's runs are [rowRuns[y], rowRuns[y + 1]); empty when the layer has too many runs.
  std::vector<Run> runs;
  std::vector<uint32_t> rowRuns;
  uint64_t version = 0;
  int width = 0;
  int height = 0;

  // After its content was drawn: whether it is opaque over `canvas`, and then its runs.
  void Examine(const SDL_Rect& canvas);

  // An opaque layer: copies columns [x0, x1) of its row y into the target's row y.
  void CopyRow(SDL_Surface* target, int y, int x0, int x1) const {
    auto* dst = PixelRow(target, y);
    if (runs.empty()) {
      const auto* src = PixelRow(surface.get(), y);
      std::copy(src + x0, src + x1, dst + x0);
      return;
    }
    int start = 0;
    for (uint32_t i = rowRuns[static_cast<size_t>(y)];
         i < rowRuns[static_cast<size_t>(y) + 1] && start < x1; ++i) {
      const Run& run = runs[i];
      const int b = std::max(start, x0), e = std::min(run.end, x1);
      if (b < e) std::fill(dst + b, dst + e, run.pixel);
      start = run.end;
    }
  }
};

}  // namespace lanehold
