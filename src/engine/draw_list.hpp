#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/color.hpp"
#include "engine/vector.hpp"

namespace lanehold {

// A rectangle of the canvas: left, top, width, height (y grows downwards).
struct DrawRect {
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;

  bool Contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
  friend bool operator==(const DrawRect&, const DrawRect&) = default;
};

enum class TextAlign : uint8_t { Left, Center, Right };

// One frame's drawing, handed from the game to a renderer. Coordinates are canvas units:
// the canvas is 1080 units wide and as tall as the screen's aspect makes it (1920 at 9:16),
// y downwards; the renderer scales it to the window or the image. Every command carries a
// sorting order: lower orders are drawn first, equal orders in the order they were added.
//
// Shapes are stored as triangles (the renderer sends them as they are), and each command
// keeps what it was asked for (its kind, bounds, colour, text) so that tests can read what
// the player sees without looking at pixels. Clear() keeps the buffers' capacity, so a
// steady frame allocates nothing.
class DrawList {
 public:
  static constexpr float kCanvasWidth = 1080;

  // Layer: a cached static sub-list (see BeginLayer).
  enum class Kind : uint8_t { Rect, Circle, Ring, Line, Polygon, Triangles, Text, Layer };

  struct Vertex {
    float x;
    float y;
    Color color;
  };

  struct Command {
    Kind kind = Kind::Rect;
    int order = 0;
    uint32_t sequence = 0;
    // Index into the clip rectangles; 0 is none.
    uint16_t clip = 0;
    // The first colour asked for (a gradient's top colour).
    Color color;
    // Axis-aligned bounds of what is drawn; for text the region it was placed in.
    DrawRect bounds;
    // Triangles: vertices [firstVertex, firstVertex + vertexCount), three per triangle.
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    // Text only.
    uint32_t textIndex = 0;
    float fontSize = 0;
    TextAlign align = TextAlign::Center;
    bool bold = false;
    // Text: an outline of this colour when its alpha is above 0.
    Color outline{0, 0, 0, 0};
    // Layer only: index of its sub-list, and the identity a renderer caches it under.
    uint32_t layerIndex = 0;
    uint64_t layerKey = 0;
    uint64_t layerVersion = 0;
  };

  DrawList() = default;
  // Copies are deep (layers included); the copy's sorted view is rebuilt on request.
  DrawList(const DrawList& other);
  DrawList& operator=(const DrawList& other);
  DrawList(DrawList&&) noexcept = default;
  DrawList& operator=(DrawList&&) noexcept = default;
  ~DrawList() = default;

  // Starts a new frame on a canvas of the given size.
  void Clear(float width, float height);
  float Width() const { return width_; }
  float Height() const { return height_; }

  // The sorting order of the commands added next.
  void SetOrder(int order) { order_ = order; }
  int Order() const { return order_; }

  // Commands added next are clipped to `rect` (intersected with the current clip) until
  // the matching PopClip.
  void PushClip(const DrawRect& rect);
  void PopClip();

  // --- Shapes ---
  void Rect(const DrawRect& rect, Color color, float cornerRadius = 0);
  // A vertical gradient from `top` to `bottom`.
  void GradientRect(const DrawRect& rect, Color top, Color bottom);
  void RectOutline(const DrawRect& rect, float thickness, Color color);
  void Circle(Vector2 centre, float radius, Color color);
  void Ring(Vector2 centre, float radius, float thickness, Color color);
  // A thick segment from a to b with round-free square ends.
  void Line(Vector2 a, Vector2 b, float thickness, Color color);
  // Any simple polygon (convex or not, either winding); self-intersecting outlines are
  // filled as far as ear clipping can take them.
  void Polygon(std::span<const Vector2> points, Color color);
  // Raw triangles, three vertices each (a trail with fading vertex colours, say).
  void Triangles(std::span<const Vertex> vertices);

  // Text placed in `region`: aligned horizontally as asked and centred vertically. The
  // renderer shrinks it to fit the region's width.
  void Text(std::string_view text, const DrawRect& region, float fontSize, Color color,
            TextAlign align = TextAlign::Center, bool bold = false, Color outline = {0, 0, 0, 0});

  // --- Cached layers ---
  // Static drawing (a sky, the ground, a page background) that rarely changes. Adds a Layer
  // command at the current order (and clip) and returns the layer's own list, on the same
  // canvas, for the producer to fill. A renderer may keep what it drew for (key, version)
  // and re-use it until the version changes, so bump the version whenever the content does.
  // The returned list stays valid until the next Clear; sub-lists keep their buffers
  // between frames.
  DrawList& BeginLayer(uint64_t key, uint64_t version);
  // The sub-list of a Layer command; null for any other command.
  const DrawList* LayerOf(const Command& command) const;

  // --- Reading the frame ---
  const std::vector<Command>& Commands() const { return commands_; }
  const std::vector<Vertex>& Vertices() const { return vertices_; }
  std::span<const Vertex> VerticesOf(const Command& command) const;
  std::string_view TextOf(const Command& command) const;
  // Clip rectangle of a command; null when it is not clipped.
  const DrawRect* ClipOf(const Command& command) const;
  // The commands in drawing order (by order, then sequence). Filled on request into a
  // buffer kept between frames.
  const std::vector<const Command*>& Sorted() const;
  // Every text command whose text equals `text`, in drawing order.
  std::vector<const Command*> FindTexts(std::string_view text) const;
  // The first text command, in drawing order, whose text contains `part`; null if none.
  const Command* FindTextContaining(std::string_view part) const;

 private:
  Command& Add(Kind kind, const DrawRect& bounds, Color color);
  void PushVertex(float x, float y, Color color);
  void FanCircle(Vector2 centre, float radius, float inner, Color color);
  static int Segments(float radius);

  float width_ = kCanvasWidth;
  float height_ = 1920;
  int order_ = 0;
  std::vector<Command> commands_;
  std::vector<Vertex> vertices_;
  std::vector<std::string> texts_;
  size_t textCount_ = 0;
  std::vector<DrawRect> clips_;
  // Layer sub-lists; the first layerCount_ belong to this frame, the rest wait for reuse.
  std::vector<std::unique_ptr<DrawList>> layers_;
  size_t layerCount_ = 0;
  std::vector<uint16_t> clipStack_;
  // Scratch of the polygon triangulation.
  std::vector<uint32_t> scratchIndices_;
  std::vector<uint32_t> scratchTriangles_;
  mutable std::vector<const Command*> sorted_;
  mutable bool sortedValid_ = false;
};

// Hashes of what commands draw, for whoever keeps what an unchanged frame drew (a renderer's
// kept rows, a window's last frame). MixHash folds v into the hash h (order matters).
// QuickCommandHash covers a command's kind, place, clip, colours, font, vertex count, text
// length and layer (key and version): cheap, and different from the last frame's for anything
// that moved. FullCommandHash adds its vertices and text to its quick hash. Neither includes
// the sorting order: lists are hashed command by command in drawing order.
uint64_t MixHash(uint64_t h, uint64_t v);
uint64_t QuickCommandHash(const DrawList& list, const DrawList::Command& c);
uint64_t FullCommandHash(const DrawList& list, const DrawList::Command& c, uint64_t quick);

}  // namespace lanehold
