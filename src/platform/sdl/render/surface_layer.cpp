#include "platform/sdl/render/surface_layer.hpp"

#include <cstddef>

namespace lanehold {

namespace {

// Finds the runs of an opaque layer's rows, if they are few.
void FindRuns(SurfaceLayer& layer) {
  auto& runs = layer.runs;
  auto& rowRuns = layer.rowRuns;
  runs.clear();
  rowRuns.clear();
  const SDL_Surface* s = layer.surface.get();
  // Worth it when runs are long: at most one in 32 pixels.
  const size_t limit = static_cast<size_t>(s->w) * static_cast<size_t>(s->h) / 32;
  rowRuns.reserve(static_cast<size_t>(s->h) + 1);
  for (int y = 0; y < s->h; ++y) {
    rowRuns.push_back(static_cast<uint32_t>(runs.size()));
    const auto* row = PixelRow(s, y);
    for (int x = 0; x < s->w;) {
      int e = x + 1;
      while (e < s->w && row[e] == row[x]) ++e;
      runs.push_back({e, row[x]});
      x = e;
    }
    if (runs.size() > limit) {
      runs.clear();
      rowRuns.clear();
      return;
    }
  }
  rowRuns.push_back(static_cast<uint32_t>(runs.size()));
}

}  // namespace

void SurfaceLayer::Examine(const SDL_Rect& canvas) {
  opaque = canvas.w > 0;
  for (int y = canvas.y; y < canvas.y + canvas.h && opaque; ++y) {
    const auto* row = PixelRow(surface.get(), y);
    for (int x = canvas.x; x < canvas.x + canvas.w; ++x) {
      if ((row[x] >> 24) != 0xFF) {
        opaque = false;
        break;
      }
    }
  }
  if (opaque) {
    FindRuns(*this);
  } else {
    runs.clear();
    rowRuns.clear();
  }
}

}  // namespace lanehold
