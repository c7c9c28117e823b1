#pragma once

#include <filesystem>
#include <memory>

#include <SDL.h>

#include "engine/color.hpp"
#include "engine/draw_list.hpp"
#include "platform/sdl/render/draw_renderer.hpp"

namespace lanehold {

// A picture of width × height pixels drawn in memory: no display and no video driver
// needed, so screenshots and render tests run anywhere.
class SdlOffscreen {
 public:
  // Surface: a SoftwareDrawRenderer, with its own span filler (the fast path). SdlRenderer: a
  // GpuDrawRenderer through SDL's software SDL_Renderer, the code path a GPU window takes.
  enum class Backend { Surface, SdlRenderer };

  // Throws std::runtime_error when the surface or renderer cannot be made or a font is
  // missing.
  SdlOffscreen(int width, int height, const std::filesystem::path& regularFont,
               const std::filesystem::path& boldFont, Backend backend = Backend::Surface);
  ~SdlOffscreen();
  SdlOffscreen(const SdlOffscreen&) = delete;
  SdlOffscreen& operator=(const SdlOffscreen&) = delete;

  // Draws the list over the whole picture (letterboxed, black bars) and waits for it.
  void Render(const DrawList& list);
  // Writes the picture as a PNG; throws std::runtime_error with the path and SDL's reason.
  void SavePng(const std::filesystem::path& path) const;
  // The pixel at (x, y); transparent black outside the picture.
  Color PixelAt(int x, int y) const;

  int Width() const { return width_; }
  int Height() const { return height_; }
  DrawRenderer& renderer() { return *draw_; }

 private:
  int width_;
  int height_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<DrawRenderer> draw_;
};

}  // namespace lanehold
