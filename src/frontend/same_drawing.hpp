#pragma once

#include "engine/draw_list.hpp"

namespace lanehold {

// Whether two composed frames draw the same picture: the same canvas and the same commands
// in the same order, each with the same kind, sorting order, clip, colours, place, vertices
// and text; a layer by its key and version (what a renderer caches it under). A window that
// composed the frame it showed last need not show it again.
bool SameDrawing(const DrawList& a, const DrawList& b);

}  // namespace lanehold
