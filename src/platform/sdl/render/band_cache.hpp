#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <SDL.h>

#include "engine/draw_list.hpp"
#include "platform/sdl/render/canvas_fit.hpp"

namespace lanehold {

// The software renderer's kept bands: the canvas is drawn in bands of kBandRows rows, and a
// band whose commands are all as they were in the last frame drawn into the very same
// surface still shows them, so it is left alone.
//
// Each command is hashed, first quickly (its kind, place, colours and vertex count), then,
// only where those held still, with its vertices and text; each band hashes the commands that
// may touch it in drawing order. A band is kept from the second frame after it last changed
// (its full hash is taken once its quick one holds still). A surface carries the cache's mark
// in its `userdata`, so a new one (even at a freed one's address) is drawn whole.
class BandCache {
 public:
  // Rows per band: a band of a 1080-pixel-wide picture stays in a core's cache.
  static constexpr int kBandRows = 64;

  // The pixel rows a sorted command may touch: [top, bottom].
  struct Rows {
    float top = 0;
    float bottom = 0;
  };

  // Whether `target` still shows the last frame this cache saw drawn (the same surface, pixels
  // and pitch, with this cache's mark), and marks it as the surface drawn now.
  bool Claim(SDL_Surface* target);
  // Hashes this frame's bands of `fit`'s canvas, the sorted commands of `list` touching the
  // rows `rows` gives for each, and decides which are kept: only when `claimed` (Claim said
  // the surface still shows the last frame). `covered`: the canvas is not cleared (an opaque
  // layer covers it), which the bands' hashes include.
  void Hash(const DrawList& list, std::span<const Rows> rows, const CanvasFit& fit, bool covered,
            bool claimed);
  // Whether band `band` (counted from the canvas's top) is kept in this frame.
  bool Kept(size_t band) const { return bands_[band].kept; }
  // Whether a command spanning `rows` touches no band drawn in this frame (after Hash): every
  // band it may touch is kept, or it touches none.
  bool OnlyKept(const Rows& rows) const;
  // The next frame is drawn whole (for a caller that changed the surface's pixels).
  void Forget() {
    bands_.clear();
    keptPixels_ = nullptr;
  }

 private:
  // A band of rows as its commands were hashed in a frame.
  struct Band {
    uint64_t quick = 0;      // the quick hashes of its commands
    uint64_t full = 0;       // all they draw, when fullKnown
    bool fullKnown = false;  // computed: the quick hash had not changed
    bool drawn = false;      // in an earlier frame, into the surface kept
    bool kept = false;       // unchanged, so not drawn this frame
  };

  // The bands a command spanning `r` may touch, a little more widely than the renderer looks
  // for it: [first, last]; false when none.
  bool BandsOf(const Rows& r, size_t& first, size_t& last) const;

  std::vector<Band> bands_;
  std::vector<Band> previous_;
  // The canvas's top row in the frame last hashed.
  float origin_ = 0;
  // The commands' quick hashes in this frame.
  std::vector<uint64_t> quick_;
  // The surface last drawn into: its pixels and pitch (its userdata marks it as ours).
  void* keptPixels_ = nullptr;
  int keptPitch_ = 0;
};

}  // namespace lanehold
