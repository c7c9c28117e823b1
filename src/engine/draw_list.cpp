/*
 * Records a frame as commands that index into shared vertex, text, clip and layer arrays, and
 * hashes commands so that frames can be compared. A shape method checks its input, opens a command
 * with Add, then appends triangles that are counted on the last command, so a shape must be
 * finished before the next Add. The reading methods resolve a command's indices against the list
 * they are called on, so the command must come from that list and frame. Sorted caches pointers
 * into the command array, which Add and Clear mark as stale.
 */
#include "engine/draw_list.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "engine/polygon_split.hpp"

namespace lanehold {

namespace {

// Works on the bit pattern, so 0.0 and -0.0 hash differently although they compare equal.
uint32_t FloatBits(float v) {
  return std::bit_cast<uint32_t>(v);
}

// Plain bytes folded into the hash h, four words at a time in independent lanes.
uint64_t HashBytes(const void* data, size_t size, uint64_t h) {
  // 45 bytes go through as one 32-byte block over the lanes, one 8-byte word and a 5-byte tail.
  const auto* p = static_cast<const unsigned char*>(data);
  uint64_t lane[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull,
                      0x082EFA98EC4E6C89ull};
  size_t i = 0;
  for (; i + 32 <= size; i += 32) {
    for (int k = 0; k < 4; ++k) {
      uint64_t w;
      // Copied with memcpy because the data need not be aligned for a 64-bit read.
      std::memcpy(&w, p + i + size_t{8} * static_cast<size_t>(k), 8);
      lane[k] = (lane[k] ^ w) * 0x9E3779B97F4A7C15ull;
      lane[k] ^= lane[k] >> 31;
    }
  }
  for (const uint64_t l : lane) h = MixHash(h, l);
  for (; i + 8 <= size; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = MixHash(h, w);
  }
  uint64_t tail = 0;
  // Fewer than 8 bytes are left here, and the rest of tail stays zero. Mixing in size afterwards
  // tells such padding apart from real zero bytes at the end of the data.
  std::memcpy(&tail, p + i, size - i);
  return MixHash(MixHash(h, tail), size);
}

// Rectangles that don't meet give an empty one, not a negative size: spans 0 to 10 and 20 to 30
// give x0 = 20, x1 = 10 and a width of 0.
DrawRect Intersect(const DrawRect& a, const DrawRect& b) {
  const float x0 = std::max(a.x, b.x);
  const float y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w);
  const float y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

// sorted_ is not copied because its pointers lead into the other list's commands; sortedValid_
// keeps its default of false, so the copy builds its own. Layers beyond layerCount_ are leftovers
// and are not copied.
DrawList::DrawList(const DrawList& other)
    : width_(other.width_),
      height_(other.height_),
      order_(other.order_),
      commands_(other.commands_),
      vertices_(other.vertices_),
      texts_(other.texts_),
      textCount_(other.textCount_),
      clips_(other.clips_),
      layerCount_(other.layerCount_),
      clipStack_(other.clipStack_) {
  layers_.reserve(other.layerCount_);
  for (size_t i = 0; i < other.layerCount_; ++i) {
    layers_.push_back(std::make_unique<DrawList>(*other.layers_[i]));
  }
}

DrawList& DrawList::operator=(const DrawList& other) {
  if (this != &other) {
    // The copy is complete before anything here changes, so a failed allocation leaves this list
    // as it was, and assigning from one of this list's own layers works too.
    DrawList copy(other);
    *this = std::move(copy);
  }
  return *this;
}

// texts_ and layers_ keep their elements and only their counts drop to 0, so that Text and
// BeginLayer can refill them.
void DrawList::Clear(float width, float height) {
  width_ = width;
  height_ = height;
  order_ = 0;
  commands_.clear();
  vertices_.clear();
  textCount_ = 0;
  clips_.clear();
  // A placeholder for index 0, which commands use to mean unclipped.
  clips_.push_back({});
  clipStack_.clear();
  layerCount_ = 0;
  sortedValid_ = false;
}

// Stores the rectangle already intersected, so a command needs only one index however deep the
// nesting is.
void DrawList::PushClip(const DrawRect& rect) {
  DrawRect r = rect;
  if (!clipStack_.empty()) r = Intersect(clips_[clipStack_.back()], r);
  clips_.push_back(r);
  clipStack_.push_back(static_cast<uint16_t>(clips_.size() - 1));
}

// The rectangle stays in clips_, since earlier commands still refer to it by index. A call without
// a matching push does nothing.
void DrawList::PopClip() {
  if (!clipStack_.empty()) clipStack_.pop_back();
}

// The new command's vertices start at the current end of vertices_. The returned reference holds
// only until the next Add, which may move commands_.
DrawList::Command& DrawList::Add(Kind kind, const DrawRect& bounds, Color color) {
  if (clips_.empty()) clips_.push_back({});
  Command& c = commands_.emplace_back();
  c.kind = kind;
  c.order = order_;
  c.sequence = static_cast<uint32_t>(commands_.size() - 1);
  c.clip = clipStack_.empty() ? 0 : clipStack_.back();
  c.color = color;
  c.bounds = bounds;
  c.firstVertex = static_cast<uint32_t>(vertices_.size());
  sortedValid_ = false;
  return c;
}

// Needs an earlier Add in this frame, because the vertex is counted on the last command.
void DrawList::PushVertex(float x, float y, Color color) {
  vertices_.push_back({x, y, color});
  ++commands_.back().vertexCount;
}

void DrawList::Rect(const DrawRect& r, Color color, float cornerRadius) {
  if (r.w <= 0 || r.h <= 0) return;
  Add(Kind::Rect, r, color);
  // The radius is capped at half the shorter side: a 100 by 40 rectangle asked for 30 gets 20.
  const float rad = std::min({cornerRadius, r.w / 2, r.h / 2});
  auto quad = [&](float x0, float y0, float x1, float y1) {
    PushVertex(x0, y0, color);
    PushVertex(x1, y0, color);
    PushVertex(x1, y1, color);
    PushVertex(x0, y0, color);
    PushVertex(x1, y1, color);
    PushVertex(x0, y1, color);
  };
  // Also catches the default of 0 and negative radii.
  if (rad < 0.5f) {
    quad(r.x, r.y, r.x + r.w, r.y + r.h);
    return;
  }
  // A cross of three quads and four quarter discs.
  quad(r.x + rad, r.y, r.x + r.w - rad, r.y + r.h);
  // The side quads begin where the corner discs end, so the pieces only touch and a translucent
  // colour is not laid down twice.
  quad(r.x, r.y + rad, r.x + rad, r.y + r.h - rad);
  quad(r.x + r.w - rad, r.y + rad, r.x + r.w, r.y + r.h - rad);
  const int n = std::max(2, Segments(rad) / 4);
  // In the order of the angles below: sin is subtracted because y grows downwards, so k = 0 sweeps
  // the top right corner and the rest follow anticlockwise.
  const Vector2 corners[4] = {{r.x + r.w - rad, r.y + rad},
                              {r.x + rad, r.y + rad},
                              {r.x + rad, r.y + r.h - rad},
                              {r.x + r.w - rad, r.y + r.h - rad}};
  for (int k = 0; k < 4; ++k) {
    const float start = static_cast<float>(k) * std::numbers::pi_v<float> / 2;
    for (int i = 0; i < n; ++i) {
      const float a0 = start + std::numbers::pi_v<float> / 2 * static_cast<float>(i) / n;
      const float a1 = start + std::numbers::pi_v<float> / 2 * static_cast<float>(i + 1) / n;
      PushVertex(corners[k].x, corners[k].y, color);
      PushVertex(corners[k].x + rad * std::cos(a0), corners[k].y - rad * std::sin(a0), color);
      PushVertex(corners[k].x + rad * std::cos(a1), corners[k].y - rad * std::sin(a1), color);
    }
  }
}

// The triangles share the diagonal from top left to bottom right. Its ends carry the same colours
// in both, so interpolating the vertex colours leaves no seam.
void DrawList::GradientRect(const DrawRect& r, Color top, Color bottom) {
  if (r.w <= 0 || r.h <= 0) return;
  Add(Kind::Rect, r, top);
  PushVertex(r.x, r.y, top);
  PushVertex(r.x + r.w, r.y, top);
  PushVertex(r.x + r.w, r.y + r.h, bottom);
  PushVertex(r.x, r.y, top);
  PushVertex(r.x + r.w, r.y + r.h, bottom);
  PushVertex(r.x, r.y + r.h, bottom);
}

// The border lies inside r. The side strips run between the top and bottom ones, so corners are
// covered once as long as t is at most half the shorter side.
void DrawList::RectOutline(const DrawRect& r, float t, Color color) {
  if (r.w <= 0 || r.h <= 0 || t <= 0) return;
  Add(Kind::Rect, r, color);
  auto quad = [&](float x0, float y0, float x1, float y1) {
    PushVertex(x0, y0, color);
    PushVertex(x1, y0, color);
    PushVertex(x1, y1, color);
    PushVertex(x0, y0, color);
    PushVertex(x1, y1, color);
    PushVertex(x0, y1, color);
  };
  quad(r.x, r.y, r.x + r.w, r.y + t);
  quad(r.x, r.y + r.h - t, r.x + r.w, r.y + r.h);
  quad(r.x, r.y + t, r.x + t, r.y + r.h - t);
  quad(r.x + r.w - t, r.y + t, r.x + r.w, r.y + r.h - t);
}

int DrawList::Segments(float radius) {
  // About one segment per 6 canvas units of circumference, within reason: small discs stay
  // cheap for the software renderer, big ones stay round.
  const int n = static_cast<int>(2 * std::numbers::pi_v<float> * radius / 6);
  // Radius 30 gives 31 segments, radius 5 gives 5 and is raised to 8, radius 100 gives 104 and is
  // cut to 48.
  return std::clamp(n, 8, 48);
}

// Appends to the command its caller has just opened. A disc takes one triangle per segment and a
// ring two, so radius 30 with its 31 segments makes 93 or 186 vertices.
void DrawList::FanCircle(Vector2 c, float radius, float inner, Color color) {
  const int n = Segments(radius);
  for (int i = 0; i < n; ++i) {
    const float a0 = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / n;
    const float a1 = 2 * std::numbers::pi_v<float> * static_cast<float>(i + 1) / n;
    const float c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
    if (inner <= 0) {
      PushVertex(c.x, c.y, color);
      PushVertex(c.x + radius * c0, c.y + radius * s0, color);
      PushVertex(c.x + radius * c1, c.y + radius * s1, color);
    } else {
      PushVertex(c.x + inner * c0, c.y + inner * s0, color);
      PushVertex(c.x + radius * c0, c.y + radius * s0, color);
      PushVertex(c.x + radius * c1, c.y + radius * s1, color);
      PushVertex(c.x + inner * c0, c.y + inner * s0, color);
      PushVertex(c.x + radius * c1, c.y + radius * s1, color);
      PushVertex(c.x + inner * c1, c.y + inner * s1, color);
    }
  }
}

void DrawList::Circle(Vector2 c, float radius, Color color) {
  if (radius <= 0) return;
  Add(Kind::Circle, {c.x - radius, c.y - radius, 2 * radius, 2 * radius}, color);
  FanCircle(c, radius, 0, color);
}

// The band grows inwards from radius. With a thickness of radius or more, inner becomes 0 and
// FanCircle fills a whole disc, though the kind stays Ring.
void DrawList::Ring(Vector2 c, float radius, float thickness, Color color) {
  if (radius <= 0 || thickness <= 0) return;
  Add(Kind::Ring, {c.x - radius, c.y - radius, 2 * radius, 2 * radius}, color);
  FanCircle(c, radius, std::max(0.0f, radius - thickness), color);
}

void DrawList::Line(Vector2 a, Vector2 b, float thickness, Color color) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float len = std::sqrt(dx * dx + dy * dy);
  // Points that coincide have no direction, and the divisions below would be by zero.
  if (len <= 0 || thickness <= 0) return;
  // (nx, ny) is the normal at half the thickness. From (0,0) to (10,0) with thickness 4 it is (0,
  // 2), which makes the bounds start at y = -2 with a height of 4.
  const float nx = -dy / len * thickness / 2;
  const float ny = dx / len * thickness / 2;
  const float x0 = std::min(a.x, b.x) - std::abs(nx);
  const float y0 = std::min(a.y, b.y) - std::abs(ny);
  Add(Kind::Line, {x0, y0, std::abs(dx) + 2 * std::abs(nx), std::abs(dy) + 2 * std::abs(ny)},
      color);
  PushVertex(a.x + nx, a.y + ny, color);
  PushVertex(b.x + nx, b.y + ny, color);
  PushVertex(b.x - nx, b.y - ny, color);
  PushVertex(a.x + nx, a.y + ny, color);
  PushVertex(b.x - nx, b.y - ny, color);
  PushVertex(a.x - nx, a.y - ny, color);
}

void DrawList::Polygon(std::span<const Vector2> p, Color color) {
  const size_t n = p.size();
  if (n < 3) return;
  float x0 = p[0].x, y0 = p[0].y, x1 = p[0].x, y1 = p[0].y;
  for (size_t i = 0; i < n; ++i) {
    x0 = std::min(x0, p[i].x);
    y0 = std::min(y0, p[i].y);
    x1 = std::max(x1, p[i].x);
    y1 = std::max(y1, p[i].y);
  }
  Add(Kind::Polygon, {x0, y0, x1 - x0, y1 - y0}, color);
  // These buffers are members so that their capacity carries over to the next polygon. The
  // triangulation yields indices into p, three per triangle.
  scratchTriangles_.clear();
  TriangulatePolygon(p, scratchTriangles_, scratchIndices_);
  for (const uint32_t i : scratchTriangles_) PushVertex(p[i].x, p[i].y, color);
}

void DrawList::Triangles(std::span<const Vertex> v) {
  if (v.size() < 3) return;
  float x0 = v[0].x, y0 = v[0].y, x1 = v[0].x, y1 = v[0].y;
  for (const Vertex& q : v) {
    x0 = std::min(x0, q.x);
    y0 = std::min(y0, q.y);
    x1 = std::max(x1, q.x);
    y1 = std::max(y1, q.y);
  }
  Add(Kind::Triangles, {x0, y0, x1 - x0, y1 - y0}, v[0].color);
  // Drops an incomplete last triangle: 7 vertices give 7 / 3 * 3 = 6. The input must not be a view
  // of this list's own vertices, since the insert may move them.
  const size_t count = v.size() / 3 * 3;
  vertices_.insert(vertices_.end(), v.begin(), v.begin() + static_cast<std::ptrdiff_t>(count));
  // The bulk insert bypasses PushVertex, so the count is raised here.
  commands_.back().vertexCount += static_cast<uint32_t>(count);
}

void DrawList::Text(std::string_view text, const DrawRect& region, float fontSize, Color color,
                    TextAlign align, bool bold, Color outline) {
  if (text.empty() || fontSize <= 0) return;
  Command& c = Add(Kind::Text, region, color);
  // Grows only when this frame has used every string kept from earlier ones; otherwise assign
  // overwrites an old string and reuses its memory.
  if (textCount_ == texts_.size()) texts_.emplace_back();
  texts_[textCount_].assign(text);
  c.textIndex = static_cast<uint32_t>(textCount_++);
  c.fontSize = fontSize;
  c.align = align;
  c.bold = bold;
  c.outline = outline;
}

// The sub-list starts with order 0 and no clip. The clip in force here is recorded on the Layer
// command alone.
DrawList& DrawList::BeginLayer(uint64_t key, uint64_t version) {
  Command& c = Add(Kind::Layer, {0, 0, width_, height_}, Color{1, 1, 1, 1});
  // Each layer is allocated separately, so a reference returned earlier survives the growth of
  // layers_.
  if (layerCount_ == layers_.size()) layers_.push_back(std::make_unique<DrawList>());
  c.layerIndex = static_cast<uint32_t>(layerCount_);
  c.layerKey = key;
  c.layerVersion = version;
  DrawList& layer = *layers_[layerCount_++];
  layer.Clear(width_, height_);
  return layer;
}

// Layers from layerCount_ on hold an earlier frame's drawing, so an index there gives null.
const DrawList* DrawList::LayerOf(const Command& c) const {
  if (c.kind != Kind::Layer || c.layerIndex >= layerCount_) return nullptr;
  return layers_[c.layerIndex].get();
}

// Empty for text and layer commands, which push no vertices. The span points into vertices_, so
// further drawing can invalidate it.
std::span<const DrawList::Vertex> DrawList::VerticesOf(const Command& c) const {
  return {vertices_.data() + c.firstVertex, c.vertexCount};
}

std::string_view DrawList::TextOf(const Command& c) const {
  if (c.kind != Kind::Text || c.textIndex >= textCount_) return {};
  return texts_[c.textIndex];
}

// The pointer leads into clips_, which a later PushClip may move.
const DrawRect* DrawList::ClipOf(const Command& c) const {
  if (c.clip == 0 || c.clip >= clips_.size()) return nullptr;
  return &clips_[c.clip];
}

// Sorting by order alone is enough, because the stable sort keeps commands of equal order as they
// were added: orders 5, 0, 5 come out as second, first, third. Being const, it still writes the
// cache, so threads must not share the call that rebuilds it.
const std::vector<const DrawList::Command*>& DrawList::Sorted() const {
  if (!sortedValid_) {
    sorted_.clear();
    for (const Command& c : commands_) sorted_.push_back(&c);
    std::stable_sort(sorted_.begin(), sorted_.end(),
                     [](const Command* a, const Command* b) { return a->order < b->order; });
    sortedValid_ = true;
  }
  return sorted_;
}

std::vector<const DrawList::Command*> DrawList::FindTexts(std::string_view text) const {
  std::vector<const Command*> found;
  for (const Command* c : Sorted()) {
    if (c->kind == Kind::Text && TextOf(*c) == text) found.push_back(c);
  }
  return found;
}

// An empty part matches the first text command.
const DrawList::Command* DrawList::FindTextContaining(std::string_view part) const {
  for (const Command* c : Sorted()) {
    if (c->kind == Kind::Text && TextOf(*c).find(part) != std::string_view::npos) return c;
  }
  return nullptr;
}

// Each step can be undone (odd multipliers, xor with a shifted copy), so for the same h two
// different values of v never give the same result.
uint64_t MixHash(uint64_t h, uint64_t v) {
  v *= 0x9E3779B97F4A7C15ull;
  v ^= v >> 32;
  h = (h ^ v) * 0xC2B2AE3D27D4EB4Full;
  return h ^ (h >> 29);
}

uint64_t QuickCommandHash(const DrawList& list, const DrawList::Command& c) {
  // The fields occupy separate bits: kind from 0, bold at 8, align from 16 and the font size from
  // 32. A wider field would need a new place.
  uint64_t h = MixHash(0xC0DEull, static_cast<uint64_t>(c.kind) | uint64_t{c.bold} << 8 |
                                      uint64_t{static_cast<uint8_t>(c.align)} << 16 |
                                      uint64_t{FloatBits(c.fontSize)} << 32);
  const auto colour = [&](Color k) {
    h = MixHash(h, FloatBits(k.r) | uint64_t{FloatBits(k.g)} << 32);
    h = MixHash(h, FloatBits(k.b) | uint64_t{FloatBits(k.a)} << 32);
  };
  const auto rect = [&](const DrawRect& r) {
    h = MixHash(h, FloatBits(r.x) | uint64_t{FloatBits(r.y)} << 32);
    h = MixHash(h, FloatBits(r.w) | uint64_t{FloatBits(r.h)} << 32);
  };
  colour(c.color);
  colour(c.outline);
  rect(c.bounds);
  // Hashes the rectangle and not its index, so the same clip pushed at another position in the
  // frame hashes alike.
  if (const DrawRect* clip = list.ClipOf(c)) rect(*clip);
  h = MixHash(h, uint64_t{c.vertexCount} << 32 | list.TextOf(c).size());
  // The sub-list's commands are not hashed, so a change inside a layer shows only through its key
  // or version.
  if (c.kind == DrawList::Kind::Layer) h = MixHash(MixHash(h, c.layerKey), c.layerVersion);
  return h;
}

// quick must be this command's own QuickCommandHash, as the result builds on it. A layer has
// neither vertices nor text, so its full hash equals quick.
uint64_t FullCommandHash(const DrawList& list, const DrawList::Command& c, uint64_t quick) {
  uint64_t h = quick;
  const std::span<const DrawList::Vertex> v = list.VerticesOf(c);
  // Hashing raw bytes works because Vertex is six floats with no padding; a field that brought
  // padding in would feed unspecified bytes to the hash.
  if (!v.empty()) h = HashBytes(v.data(), v.size_bytes(), h);
  const std::string_view text = list.TextOf(c);
  if (!text.empty()) h = HashBytes(text.data(), text.size(), h);
  return h;
}

}  // namespace lanehold
