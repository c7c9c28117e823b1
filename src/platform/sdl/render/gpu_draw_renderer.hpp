#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include <SDL.h>

#include "engine/draw_list.hpp"
#include "platform/sdl/render/canvas_fit.hpp"
#include "platform/sdl/render/draw_renderer.hpp"
#include "platform/sdl/render/geometry_batch.hpp"
#include "platform/sdl/render/picture_cache.hpp"
#include "platform/sdl/render/text_cache.hpp"

namespace lanehold {

// The DrawRenderer of the GPU window: draws through an SDL_Renderer into its current target.
// Consecutive shapes of the same clip go out as one SDL_RenderGeometry call, large opaque
// rectangles as rectangle fills, texts as white textures tinted when drawn, a Layer through
// a target texture.
class GpuDrawRenderer final : public DrawRenderer {
 public:
  // Draws through `renderer`, which must outlive it. Opens the two fonts; a missing or
  // unreadable file throws std::runtime_error naming it, a null renderer
  // std::invalid_argument.
  GpuDrawRenderer(SDL_Renderer* renderer, const std::filesystem::path& regularFont,
                  const std::filesystem::path& boldFont);

  // Into the renderer's current target, at its output size.
  void Draw(const DrawList& list) override;
  // The same, fitted to width × height pixels (the size of the renderer's current target).
  void Draw(const DrawList& list, int outputWidth, int outputHeight);

  uint64_t LayerRenders() const override { return layerRenders_; }
  uint64_t TextRenders() const override { return texts_.Renders(); }
  size_t CachedTexts() const override { return texts_.Size(); }
  size_t CachedLayers() const override { return layers_.Size(); }
  int GeometryCalls() const override { return geometryCalls_; }
  int KeptBands() const override { return 0; }
  void ForgetFrame() override {}

 private:
  // A text as white textures (null when there is nothing to draw).
  struct Text {
    OwnedTexture fill;
    OwnedTexture outline;
    int width = 0;
    int height = 0;
  };
  struct Layer {
    OwnedTexture texture;
    uint64_t version = 0;
    int width = 0;
    int height = 0;
  };

  void ClearOutput();
  void DrawCommands(const DrawList& list);
  void DrawLayer(const DrawList& list, const DrawList::Command& command);
  void DrawText(const DrawList& list, const DrawList::Command& command);
  void AddGeometry(const DrawList& list, const DrawList::Command& command);
  // Sends the pending vertices.
  void Flush();
  void SetClip(const DrawList& list, uint16_t clip);
  Text MakeText(WhiteText&& white);

  TextCache<Text> texts_;
  SDL_Renderer* renderer_;
  PictureCache<uint64_t, Layer> layers_;
  CanvasFit fit_;
  GeometryBatch batch_;
  uint32_t frame_ = 0;
  // The clip set on the renderer: index into the list being drawn, or -1 when unknown.
  int currentClip_ = -1;
  const DrawList* clipList_ = nullptr;

  uint64_t layerRenders_ = 0;
  int geometryCalls_ = 0;
};

}  // namespace lanehold
