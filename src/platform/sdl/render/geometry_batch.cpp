/*
 * Appends a command's vertices to the pending batch, scaled to pixels and with their colours as
 * SDL bytes.
 */
#include "platform/sdl/render/geometry_batch.hpp"

#include "platform/sdl/render/canvas_fit.hpp"

namespace lanehold {

// `v` must not be empty: its first colour is read before the loop. With scale 2 and offsetX 10, x
// = 5 lands at 20.
void GeometryBatch::Add(const DrawList& list, const DrawList::Command& c,
                        std::span<const DrawList::Vertex> v, const Letterbox& box) {
  // Later commands do not change these, so Breaks must be asked first.
  if (vertices_.empty()) {
    clip_ = c.clip;
    list_ = &list;
  }
  const float s = box.scale;
  const float ox = box.offsetX;
  const float oy = box.offsetY;
  // Shapes are mostly of one colour: convert a colour only when it changes.
  Color last = v[0].color;
  SDL_Color converted = ToSdl(last);
  const size_t start = vertices_.size();
  vertices_.resize(start + v.size());
  SDL_Vertex* out = vertices_.data() + start;
  for (const DrawList::Vertex& q : v) {
    if (!(q.color == last)) {
      last = q.color;
      converted = ToSdl(last);
    }
    *out++ = {{q.x * s + ox, q.y * s + oy}, converted, {0, 0}};
  }
}

}  // namespace lanehold
