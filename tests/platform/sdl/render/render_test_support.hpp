#pragma once

// What the renderer tests share: the fonts, colour checks and picture comparisons.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/draw_list.hpp"
#include "platform/sdl/render/sdl_offscreen.hpp"
#include "platform/system/font_locator.hpp"

namespace lanehold {

namespace render_test {

inline constexpr Color kRed{1, 0, 0, 1};
inline constexpr Color kBlue{0, 0, 1, 1};
inline constexpr Color kWhite{1, 1, 1, 1};

struct Fonts {
  std::filesystem::path regular;
  std::filesystem::path bold;
};

inline Fonts FindFonts() {
  const FontLocator locator;
  const FontLookup regular = locator.Regular();
  const FontLookup bold = locator.Bold();
  if (!regular || !bold) throw std::runtime_error("test fonts missing: " + regular.error);
  return {regular.path, bold.path};
}

inline bool Near(Color a, Color b, float tolerance = 0.02f) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

inline std::string Str(Color c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a) + ")";
}

inline bool IsBlack(Color c) {
  return c.r < 0.01f && c.g < 0.01f && c.b < 0.01f;
}

// Count of pixels that differ between two pictures of the same size, and the first one.
inline std::pair<int, std::string> Differences(const SdlOffscreen& a, const SdlOffscreen& b) {
  int differing = 0;
  std::string first;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      const Color p = a.PixelAt(x, y), q = b.PixelAt(x, y);
      if (p == q) continue;
      if (differing++ == 0) {
        first =
            "(" + std::to_string(x) + "," + std::to_string(y) + "): " + Str(p) + " vs " + Str(q);
      }
    }
  }
  return {differing, first};
}

// Draws `a` and `b` at 540×960 into pictures of their own, twice (the second frame drawn
// whole over the first one's pixels, with the layers cached), expects the same pixels after
// each frame, and returns the picture of `a`.
inline std::unique_ptr<SdlOffscreen> ExpectSamePictures(const Fonts& fonts, const DrawList& a,
                                                        const DrawList& b) {
  auto first = std::make_unique<SdlOffscreen>(540, 960, fonts.regular, fonts.bold);
  SdlOffscreen second(540, 960, fonts.regular, fonts.bold);
  for (int frame = 0; frame < 2; ++frame) {
    first->renderer().ForgetFrame();
    first->Render(a);
    second.Render(b);
    const auto [differing, where] = Differences(*first, second);
    EXPECT_EQ(differing, 0) << "frame " << frame << ", first at " << where;
  }
  return first;
}

}  // namespace render_test

}  // namespace lanehold
