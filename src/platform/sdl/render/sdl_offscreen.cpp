/*
 * Owns one in-memory ARGB8888 surface and the renderer that draws into it. The constructor picks
 * the backend, Render draws a list into the surface, and SavePng and PixelAt read that same
 * surface back. A null renderer_ marks the Surface backend, and teardown and flushing branch on
 * it.
 */
#include "platform/sdl/render/sdl_offscreen.hpp"

#include <SDL_image.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/sdl/render/gpu_draw_renderer.hpp"
#include "platform/sdl/render/software_draw_renderer.hpp"

namespace lanehold {

SdlOffscreen::SdlOffscreen(int width, int height, const std::filesystem::path& regularFont,
                           const std::filesystem::path& boldFont, Backend backend)
    : width_(width), height_(height) {
  if (width <= 0 || height <= 0) {
    throw std::invalid_argument("offscreen picture size must be positive, got " +
                                std::to_string(width) + "x" + std::to_string(height));
  }
  // SoftwareDrawRenderer::Draw throws for any other format, and PixelAt reads whole 32-bit pixels.
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface_ == nullptr) {
    throw std::runtime_error(std::string("cannot create the offscreen surface: ") + SDL_GetError());
  }
  if (backend == Backend::SdlRenderer) {
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (renderer_ == nullptr) {
      // Copied first, because later SDL calls may overwrite the message.
      const std::string error = SDL_GetError();
      SDL_FreeSurface(surface_);
      throw std::runtime_error("cannot create the software renderer: " + error);
    }
  }
  // A constructor that throws never gets its destructor run, so the raw SDL handles are released
  // here before rethrowing.
  try {
    if (renderer_ != nullptr) {
      draw_ = std::make_unique<GpuDrawRenderer>(renderer_, regularFont, boldFont);
    } else {
      auto software = std::make_unique<SoftwareDrawRenderer>(regularFont, boldFont);
      // Draw(list) throws std::logic_error until a picture is set; only the pointer is kept, so
      // surface_ must outlive draw_.
      software->SetPicture(surface_);
      draw_ = std::move(software);
    }
  } catch (...) {
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    throw;
  }
}

SdlOffscreen::~SdlOffscreen() {
  // The renderer's textures go before the renderer, the renderer before its surface.
  draw_.reset();
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(surface_);
}

void SdlOffscreen::Render(const DrawList& list) {
  draw_->Draw(list);
  // SDL's software renderer queues its commands; run them into the surface now.
  if (renderer_ != nullptr) SDL_RenderFlush(renderer_);
}

void SdlOffscreen::SavePng(const std::filesystem::path& path) const {
  if (IMG_SavePNG(surface_, path.c_str()) != 0) {
    throw std::runtime_error("cannot write PNG '" + path.string() + "': " + SDL_GetError());
  }
}

Color SdlOffscreen::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  // The pitch is in bytes, so the row is found through a byte pointer before indexing by pixel:
  // with a pitch of 400, pixel (3, 2) starts at byte 2 * 400 + 3 * 4 = 812.
  const auto* row =
      static_cast<const uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch;
  const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
  Uint8 r = 0, g = 0, b = 0, a = 0;
  SDL_GetRGBA(pixel, surface_->format, &r, &g, &b, &a);
  // Maps 0..255 to 0..1, so 51 becomes 0.2.
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

}  // namespace lanehold
