#include "platform/sdl/render/sdl_offscreen.hpp"

#include <SDL_image.h>

#include <stdexcept>
#include <string>

namespace lanehold {

SdlOffscreen::SdlOffscreen(int width, int height, const std::filesystem::path& regularFont,
                           const std::filesystem::path& boldFont, Backend backend)
    : width_(width), height_(height) {
  if (width <= 0 || height <= 0) {
    throw std::invalid_argument("offscreen picture size must be positive, got " +
                                std::to_string(width) + "x" + std::to_string(height));
  }
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface_ == nullptr) {
    throw std::runtime_error(std::string("cannot create the offscreen surface: ") + SDL_GetError());
  }
  if (backend == Backend::SdlRenderer) {
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (renderer_ == nullptr) {
      const std::string error = SDL_GetError();
      SDL_FreeSurface(surface_);
      throw std::runtime_error("cannot create the software renderer: " + error);
    }
  }
  try {
    draw_ = renderer_ != nullptr
                ? std::make_unique<SdlDrawRenderer>(renderer_, regularFont, boldFont)
                : std::make_unique<SdlDrawRenderer>(regularFont, boldFont);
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
  if (renderer_ == nullptr) {
    draw_->Draw(list, surface_);
    return;
  }
  draw_->Draw(list, width_, height_);
  // The software renderer queues its commands; run them into the surface now.
  SDL_RenderFlush(renderer_);
}

void SdlOffscreen::SavePng(const std::filesystem::path& path) const {
  if (IMG_SavePNG(surface_, path.c_str()) != 0) {
    throw std::runtime_error("cannot write PNG '" + path.string() + "': " + SDL_GetError());
  }
}

Color SdlOffscreen::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
  const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
  Uint8 r = 0, g = 0, b = 0, a = 0;
  SDL_GetRGBA(pixel, surface_->format, &r, &g, &b, &a);
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

}  // namespace lanehold
