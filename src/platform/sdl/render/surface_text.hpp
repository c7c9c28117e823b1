#pragma once

#include <cstdint>
#include <vector>

#include <SDL.h>

#include "engine/color.hpp"
#include "platform/sdl/render/picture_cache.hpp"
#include "platform/sdl/render/text_cache.hpp"

namespace lanehold {

// The software renderer's picture of a text, and its blending into ARGB8888 surfaces: the
// white pictures SDL_ttf rendered (their alpha is the glyph coverage), where their ink is,
// and for outlined text both coverages combined, so that drawing it blends each pixel once.
struct SurfaceText {
  OwnedSurface fill;
  OwnedSurface outline;
  // Where their ink is, in picture pixels.
  SDL_Rect fillInk{0, 0, 0, 0};
  SDL_Rect outlineInk{0, 0, 0, 0};
  // Outlined text: both coverages in the outline picture's pixels (outline in the low byte,
  // fill, shifted by `coverageShift` pixels, in the high byte), and each row's inked columns
  // [inkBegin, inkEnd). Empty when the fill does not fit.
  std::vector<uint16_t> coverage;
  std::vector<int16_t> inkBegin;
  std::vector<int16_t> inkEnd;
  int coverageShift = 0;
  // The coverage in the last two colours drawn, premultiplied ARGB: the text is drawn with
  // one blend a pixel, and texts keep their colours from frame to frame.
  mutable std::vector<uint32_t> composite;
  mutable uint32_t compositeOutline = 0;
  mutable uint32_t compositeFill = 0;
  // The fill's size (0 when there is nothing to draw).
  int width = 0;
  int height = 0;

  // Takes the pictures of a text rendered in white.
  static SurfaceText From(WhiteText&& white);
};

// Blends a white picture's coverage in `color` into `target` (ARGB8888), the picture placed
// and scaled to `dst`, inside `clip`; `ink` bounds its coverage.
void BlitText(SDL_Surface* target, const SDL_Rect& clip, const SDL_Surface* picture,
              const SDL_Rect& ink, Color color, const SDL_Rect& dst);

// An outlined text at its own size in one pass over the target, inside `clip`; false when
// either picture is scaled (then each goes through BlitText).
bool BlitOutlinedText(SDL_Surface* target, const SDL_Rect& clip, const SurfaceText& text,
                      const SDL_Rect& outlineDst, Color outlineColor, const SDL_Rect& fillDst,
                      Color fillColor);

}  // namespace lanehold
