/*
 * Detects repeated frames with two hashes, a quick one per command and a full one that is computed
 * only when the quick one matches. SameAsShown leaves its hashes in composed_, and Shown copies
 * them to shown_, so Shown must follow the look at the same list.
 */
#include "frontend/drawing_digest.hpp"

#include <bit>

namespace lanehold {

bool DrawingDigest::SameAsShown(const DrawList& list) {
  if (restLeft_ > 0) {
    --restLeft_;
    // Calling Shown during a rest thus stores no known hashes, and the first look afterwards
    // reports a change.
    composed_ = {};
    return false;
  }
  const bool same = Compare(list);
  changesInRow_ = same ? 0 : changesInRow_ + 1;
  if (changesInRow_ >= kChangesBeforeRest) {
    changesInRow_ = 0;
    restLeft_ = kRestFrames;
  }
  return same;
}

bool DrawingDigest::Compare(const DrawList& list) {
  const auto& sorted = list.Sorted();
  uint64_t quick = MixHash(0xF1A3Eull, std::bit_cast<uint32_t>(list.Width()) |
                                           uint64_t{std::bit_cast<uint32_t>(list.Height())} << 32);
  quick = MixHash(quick, sorted.size());
  for (const DrawList::Command* c : sorted) quick = MixHash(quick, QuickCommandHash(list, *c));
  composed_ = {true, quick, false, 0};
  if (!shown_.known || shown_.quick != quick) return false;
  // The quick hash holds every command's kind, place and look: the vertices and texts of
  // each, in turn, complete it.
  uint64_t full = quick;
  for (const DrawList::Command* c : sorted) full = MixHash(full, FullCommandHash(list, *c, 0));
  composed_.fullKnown = true;
  composed_.full = full;
  // The first quick match still fails here if shown_ has no full hash yet; the next identical
  // frame can pass.
  return shown_.fullKnown && shown_.full == full;
}

void DrawingDigest::Shown() {
  shown_ = composed_;
}

}  // namespace lanehold
