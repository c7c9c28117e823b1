#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <SDL.h>

#include "engine/draw_list.hpp"
#include "engine/view_camera.hpp"

namespace lanehold {

// Consecutive shapes of one clip of one list, their vertices placed in pixels, waiting to go
// out together: as one SDL_RenderGeometry call on the GPU, as one run of triangles through the
// span filler in software.
class GeometryBatch {
 public:
  // Whether `command` cannot join the pending vertices (another clip or list): they must be
  // sent first.
  bool Breaks(const DrawList& list, const DrawList::Command& command) const {
    return !vertices_.empty() && (clip_ != command.clip || list_ != &list);
  }
  // Adds the command's vertices, canvas units placed in pixels through `box`.
  void Add(const DrawList& list, const DrawList::Command& command,
           std::span<const DrawList::Vertex> vertices, const Letterbox& box);

  bool Empty() const { return vertices_.empty(); }
  // The list and the clip of the pending vertices (while not empty).
  const DrawList& List() const { return *list_; }
  uint16_t Clip() const { return clip_; }
  const std::vector<SDL_Vertex>& Vertices() const { return vertices_; }
  void Clear() { vertices_.clear(); }

 private:
  std::vector<SDL_Vertex> vertices_;
  uint16_t clip_ = 0;
  const DrawList* list_ = nullptr;
};

}  // namespace lanehold
