/*
 * Compares two draw lists exactly, with no tolerance, leaving the dearer tests for last: canvas
 * size, command count, then the commands pair by pair. Within a pair the plain fields go first,
 * then the clip, then the text or vertices, each looked up through the list that owns the command.
 * The first difference ends the comparison.
 */
#include "frontend/same_drawing.hpp"

#include <algorithm>
#include <span>

namespace lanehold {

namespace {

bool SameVertex(const DrawList::Vertex& a, const DrawList::Vertex& b) {
  return a.x == b.x && a.y == b.y && a.color == b.color;
}

// Two nulls match and a single null does not; otherwise the rectangles' values count, not their
// addresses.
bool SameClip(const DrawRect* a, const DrawRect* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return *a == *b;
}

bool SameCommand(const DrawList& a, const DrawList::Command& ca, const DrawList& b,
                 const DrawList::Command& cb) {
  if (ca.kind != cb.kind || ca.order != cb.order || ca.sequence != cb.sequence ||
      !(ca.color == cb.color) || !(ca.bounds == cb.bounds) || ca.vertexCount != cb.vertexCount) {
    return false;
  }
  if (!SameClip(a.ClipOf(ca), b.ClipOf(cb))) return false;
  switch (ca.kind) {
    case DrawList::Kind::Text:
      return ca.fontSize == cb.fontSize && ca.align == cb.align && ca.bold == cb.bold &&
             ca.outline == cb.outline && a.TextOf(ca) == b.TextOf(cb);
    // The layer's contents are not looked at, so a change under the same key and version counts as
    // the same drawing.
    case DrawList::Kind::Layer:
      return ca.layerKey == cb.layerKey && ca.layerVersion == cb.layerVersion;
    default: {
      const std::span<const DrawList::Vertex> va = a.VerticesOf(ca);
      const std::span<const DrawList::Vertex> vb = b.VerticesOf(cb);
      return std::equal(va.begin(), va.end(), vb.begin(), vb.end(), SameVertex);
    }
  }
}

}  // namespace

bool SameDrawing(const DrawList& a, const DrawList& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  const auto& commandsA = a.Commands();
  const auto& commandsB = b.Commands();
  if (commandsA.size() != commandsB.size()) return false;
  // Back to front: what moves (units, arrows, the last widgets) tends to be added late.
  for (size_t i = commandsA.size(); i-- > 0;) {
    if (!SameCommand(a, commandsA[i], b, commandsB[i])) return false;
  }
  return true;
}

}  // namespace lanehold
