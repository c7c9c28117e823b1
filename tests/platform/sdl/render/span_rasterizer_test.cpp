#include "platform/sdl/render/span_rasterizer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/render/pixel_blend.hpp"

namespace lanehold {

namespace {

// Spans of every length from 1 to 13 pixels, opaque and translucent, at the left edge, in the
// middle and against the right end of a row: each pixel inside gets exactly the blend of its
// colour over the background, and not one pixel outside changes.
TEST(SpanRasterizer, SpansOfAnyLengthTouchTheirPixelsOnly) {
  constexpr int kWidth = 24;
  const uint32_t background = 0xFF336699u;
  const SDL_Color colours[] = {{250, 20, 10, 255}, {250, 20, 10, 128}, {10, 200, 90, 37}};
  for (const SDL_Color colour : colours) {
    for (int length = 1; length <= 13; ++length) {
      for (const int start : {0, 5, kWidth - length}) {
        SCOPED_TRACE("alpha " + std::to_string(colour.a) + ", pixels " + std::to_string(start) +
                     ".." + std::to_string(start + length));
        std::vector<uint32_t> pixels(kWidth * 3, background);
        SpanRasterizer raster(pixels.data(), kWidth, SDL_Rect{0, 0, kWidth, 3});
        // A rectangle over the middle row's pixels [start, start + length).
        const float x0 = static_cast<float>(start), x1 = static_cast<float>(start + length);
        const SDL_FPoint corners[] = {{x0, 1}, {x1, 1}, {x1, 2}, {x0, 2}};
        raster.Convex(corners, 4, colour);
        const uint32_t inside = colour.a == 255
                                    ? PackArgb(colour)
                                    : BlendOver(background, colour.r, colour.g, colour.b, colour.a);
        for (int i = 0; i < kWidth * 3; ++i) {
          const bool in = i / kWidth == 1 && i % kWidth >= start && i % kWidth < start + length;
          ASSERT_EQ(pixels[static_cast<size_t>(i)], in ? inside : background) << "pixel " << i;
        }
      }
    }
  }
}

}  // namespace

}  // namespace lanehold
