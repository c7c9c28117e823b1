#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include <SDL.h>

#include "engine/draw_list.hpp"
#include "platform/sdl/render/band_cache.hpp"
#include "platform/sdl/render/canvas_fit.hpp"
#include "platform/sdl/render/draw_renderer.hpp"
#include "platform/sdl/render/geometry_batch.hpp"
#include "platform/sdl/render/picture_cache.hpp"
#include "platform/sdl/render/surface_layer.hpp"
#include "platform/sdl/render/surface_text.hpp"
#include "platform/sdl/render/text_cache.hpp"

namespace lanehold {

// The DrawRenderer without a GPU: draws straight into a 32-bit ARGB8888 SDL_Surface
// (offscreen pictures, tests, the window without a GPU). SDL's software rasteriser costs
// about 10 ns per pixel of a triangle's bounding box, so shapes are filled here span by span
// (SpanRasterizer), band by band of rows so that the rows drawn stay in the processor's
// cache, with bands whose commands did not change since the last frame kept (BandCache);
// text pictures are blended in and layers kept as surfaces (SurfaceLayer).
class SoftwareDrawRenderer final : public DrawRenderer {
 public:
  // Opens the two fonts; a missing or unreadable file throws std::runtime_error naming it.
  SoftwareDrawRenderer(const std::filesystem::path& regularFont,
                       const std::filesystem::path& boldFont);

  // Sets the surface Draw(list) draws into (32-bit ARGB8888; it must outlive its use).
  void SetPicture(SDL_Surface* picture) { picture_ = picture; }
  // Into the surface given to SetPicture (std::logic_error when there is none).
  void Draw(const DrawList& list) override;
  // Into `target`, which must be 32-bit ARGB8888 (std::invalid_argument when not).
  void Draw(const DrawList& list, SDL_Surface* target);

  uint64_t LayerRenders() const override { return layerRenders_; }
  uint64_t TextRenders() const override { return texts_.Renders(); }
  size_t CachedTexts() const override { return texts_.Size(); }
  size_t CachedLayers() const override { return layers_.Size(); }
  int GeometryCalls() const override { return geometryCalls_; }
  int KeptBands() const override { return keptBands_; }
  void ForgetFrame() override { bands_.Forget(); }
  // The rows the last Draw changed, top to bottom, each as wide as the picture: all of it when
  // the surface was drawn whole, else the bands that were not kept.
  const std::vector<SDL_Rect>& ChangedRows() const { return changedRows_; }

 private:
  // What a command fills, found once per frame and then filled in each band it touches.
  struct Shape {
    enum class Kind : uint8_t { Triangle, Convex };
    Kind kind = Kind::Triangle;
    SDL_Color color{0, 0, 0, 0};
    // Triangle: its first vertex in frameVertices_; Convex: its first corner in corners_.
    uint32_t first = 0;
    uint32_t count = 0;
    // The pixel rows it spans, and the rows whose centres it may reach: [rowTop, rowBottom).
    float top = 0;
    float bottom = 0;
    int rowTop = 0;
    int rowBottom = 0;
  };
  // One sorted command's shapes: [first, first + count).
  struct CommandShapes {
    uint32_t first = 0;
    uint32_t count = 0;
  };
  // A rectangle inside an opaque shape, in pixels, and the sorted index of its command.
  struct Occluder {
    SDL_Rect rect{0, 0, 0, 0};
    uint32_t index = 0;
  };

  // Clears the letterbox bars to black, and says whether the first command is an opaque
  // cached layer that will cover the canvas (else the canvas is cleared band by band).
  bool ClearOutput(const DrawList& list);
  // Finds the rows every sorted command may touch, and the first layer.
  void PrepareRows(const DrawList& list);
  // Finds the shapes of every sorted command in a band to be drawn, for the banded passes
  // (after the bands were hashed).
  void PrepareShapes(const DrawList& list);
  // Records the rectangles inside an opaque convex shape of the sorted command `index`.
  void AddOccluder(const DrawList& list, const DrawList::Command& command, uint32_t index,
                   const Shape& shape);
  // The frame's list in the band being drawn, from its prepared shapes.
  void DrawBand(const DrawList& list);
  // A list drawn whole, command by command (a layer's content).
  void DrawCommands(const DrawList& list);
  void FillShapes(const DrawList& list, const DrawList::Command& command,
                  const CommandShapes& shapes, uint32_t index);
  void DrawLayer(const DrawList& list, const DrawList::Command& command);
  // Copies an opaque layer's rows in `area` except where occluders will paint.
  void CopyUncovered(const SurfaceLayer& layer, const SDL_Rect& area);
  void DrawText(const DrawList& list, const DrawList::Command& command);
  void AddGeometry(const DrawList& list, const DrawList::Command& command);
  // Fills a line or plain rectangle directly; false for other shapes.
  bool DrawQuad(const DrawList& list, const DrawList::Command& command,
                std::span<const DrawList::Vertex> vertices);
  // Fills the pending vertices.
  void Flush();
  void SetClip(const DrawList& list, uint16_t clip);

  TextCache<SurfaceText> texts_;
  PictureCache<uint64_t, SurfaceLayer> layers_;
  BandCache bands_;
  // The surface Draw(list) draws into.
  SDL_Surface* picture_ = nullptr;
  // The surface being drawn into (the picture, or a layer's surface).
  SDL_Surface* target_ = nullptr;
  // The clip of the batch and the texts, in pixels.
  SDL_Rect clipRect_{0, 0, 0, 0};
  // The rows drawn in this pass (none: all).
  SDL_Rect band_{0, 0, 0, 0};

  // The frame's shapes (PrepareShapes), valid while it is drawn in bands.
  std::vector<CommandShapes> commandShapes_;
  std::vector<BandCache::Rows> commandRows_;
  std::vector<Shape> shapes_;
  std::vector<SDL_FPoint> corners_;
  std::vector<SDL_Vertex> frameVertices_;
  // Rectangles inside opaque shapes, in pixels (clipped, shrunk by a pixel each side), with
  // the sorted index of their command: what earlier commands would put under them is painted
  // over, so it is neither copied from the first layer nor filled.
  const DrawList::Command* occludedLayer_ = nullptr;
  uint32_t occludedLayerIndex_ = 0;
  std::vector<Occluder> occluders_;
  // Those crossing the band being drawn, and those over the command being filled.
  std::vector<Occluder> bandOccluders_;
  std::vector<SDL_Rect> activeOccluders_;
  int keptBands_ = 0;
  std::vector<SDL_Rect> changedRows_;

  CanvasFit fit_;
  uint32_t frame_ = 0;
  GeometryBatch batch_;
  // The clip clipRect_ is of: index into the list being drawn, or -1 when unknown.
  int currentClip_ = -1;
  const DrawList* clipList_ = nullptr;

  uint64_t layerRenders_ = 0;
  int geometryCalls_ = 0;
};

}  // namespace lanehold
