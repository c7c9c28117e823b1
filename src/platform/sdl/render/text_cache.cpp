/*
 * Opens a regular and a bold font and renders texts with them as white ARGB8888 surfaces. Render
 * asks Font for the face twice at most, for the fill and then the outline, and Font changes the
 * face's size or outline only when they differ from the last call. Both pictures come from one
 * shared TTF_Font, so each must be rendered before Font is called again for that face.
 */
#include "platform/sdl/render/text_cache.hpp"

#include <fmt/format.h>

#include <stdexcept>
#include <system_error>

namespace lanehold {

namespace {

bool IsRegularFile(const std::filesystem::path& path) {
  // With the error code, a failed look-up gives false instead of throwing, so the constructor's
  // own message names the path.
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

TextFonts::TextFonts(const std::filesystem::path& regularFont,
                     const std::filesystem::path& boldFont)
    : regularPath_(regularFont), boldPath_(boldFont) {
  for (const std::filesystem::path* path : {&regularPath_, &boldPath_}) {
    if (!IsRegularFile(*path)) {
      throw std::runtime_error("font file not found: '" + path->string() + "'");
    }
  }
  if (TTF_Init() != 0) {
    throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
  }
  // Open both faces now, so that a file that is not a font fails here and not silently on
  // the first text.
  for (bool bold : {false, true}) {
    if (Font(32, bold, 0) == nullptr) {
      // Copied first, as Close calls into SDL_ttf and could change the error text.
      const std::string error = TTF_GetError();
      const std::string path = (bold ? boldPath_ : regularPath_).string();
      // The destructor does not run when a constructor throws, so the faces and TTF_Init are
      // undone here.
      Close();
      throw std::runtime_error(fmt::format("cannot open font '{}': {}", path, error));
    }
  }
}

TextFonts::~TextFonts() {
  Close();
}

void TextFonts::Close() {
  for (Face& face : faces_) {
    if (face.font != nullptr) TTF_CloseFont(face.font);
    face = {};
  }
  TTF_Quit();
}

TTF_Font* TextFonts::Font(int pixelSize, bool bold, int outline) {
  Face& face = faces_[bold ? 1 : 0];
  if (face.font == nullptr) {
    face.font = TTF_OpenFont((bold ? boldPath_ : regularPath_).c_str(), pixelSize);
    if (face.font == nullptr) return nullptr;
    face.pixelSize = pixelSize;
    TTF_SetFontWrappedAlign(face.font, TTF_WRAPPED_ALIGN_CENTER);
  }
  if (face.pixelSize != pixelSize) {
    // On failure the recorded size stays as it was, so the next call tries again.
    if (TTF_SetFontSize(face.font, pixelSize) != 0) return nullptr;
    face.pixelSize = pixelSize;
  }
  if (face.outline != outline) {
    TTF_SetFontOutline(face.font, outline);
    face.outline = outline;
  }
  return face.font;
}

WhiteText TextFonts::Render(const std::string& text, int pixelSize, bool bold, int outline) {
  const bool multiline = text.find('\n') != std::string::npos;
  auto render = [&](TTF_Font* font) -> OwnedSurface {
    if (font == nullptr) return nullptr;
    const SDL_Color white{255, 255, 255, 255};
    // Wrap width 0 breaks lines only at the newlines.
    SDL_Surface* surface = multiline ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, 0)
                                     : TTF_RenderUTF8_Blended(font, text.c_str(), white);
    // The blits read the coverage from ARGB8888 alpha.
    if (surface != nullptr && surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
      SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(surface);
      surface = converted;
    }
    if (surface != nullptr) SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
    return OwnedSurface(surface);
  };
  WhiteText white;
  white.outlinePixels = outline;
  white.fill = render(Font(pixelSize, bold, 0));
  // With outline 2 the face goes from 0 to 2 here, and the next fill sets it back to 0.
  if (white.fill != nullptr && outline > 0) white.outline = render(Font(pixelSize, bold, outline));
  return white;
}

}  // namespace lanehold
