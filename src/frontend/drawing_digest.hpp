#pragma once

#include <cstdint>

#include "engine/draw_list.hpp"

namespace lanehold {

// Tells whether a newly composed frame draws what the frame shown last drew, without keeping
// that frame: it keeps hashes of the shown frame's drawing, its canvas and its commands in
// drawing order, each by kind, place, clip, colours, vertices and text, a layer by its key and
// version (what a renderer caches it under).
//
// As the software renderer's kept bands do, it hashes vertices and texts only once the quick
// hashes have held still: a screen where something moves costs one pass over its commands, and
// the first frame of a screen come to rest is taken as changed (shown once more). Where the
// comparison cannot pay (a battle changes every frame), it rests: after kChangesBeforeRest
// changed frames in a row, the next kRestFrames are taken as changed without a look, so a
// screen coming to rest then is shown at most kRestFrames + 2 times more.
class DrawingDigest {
 public:
  static constexpr int kChangesBeforeRest = 30;
  static constexpr int kRestFrames = 30;

  // Whether `list` draws what the frame last marked Shown drew; false while none was.
  bool SameAsShown(const DrawList& list);
  // The list last given to SameAsShown is the frame shown now.
  void Shown();
  // No frame is shown (the next one is taken as changed).
  void Forget() {
    shown_ = {};
    changesInRow_ = 0;
    restLeft_ = 0;
  }

 private:
  struct Hashes {
    bool known = false;
    uint64_t quick = 0;
    bool fullKnown = false;
    uint64_t full = 0;
  };
  // SameAsShown without the rests.
  bool Compare(const DrawList& list);

  Hashes shown_;
  Hashes composed_;
  int changesInRow_ = 0;
  int restLeft_ = 0;
};

}  // namespace lanehold
