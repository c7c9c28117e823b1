/*
 * Draws through SdlOffscreen and checks its contact with the disk: a saved PNG is read back with
 * SDL_image, and font or output paths that cannot be used must end in a std::runtime_error.
 * Scratch files go into a TempDir of each test's own.
 */
#include "platform/sdl/render/sdl_offscreen.hpp"

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "common/temp_dir.hpp"
#include "platform/sdl/render/render_test_support.hpp"

namespace lanehold {

namespace {

using namespace render_test;

TEST(SdlOffscreenFiles, SavePngWritesAPictureThatLoadsBack) {
  const Fonts fonts = FindFonts();
  test::TempDir dir("lanehold-png");
  SdlOffscreen out(270, 480, fonts.regular, fonts.bold);
  DrawList list;
  list.Clear(1080, 1920);
  // The 1080x1920 canvas shrinks to 270x480, a quarter per side, so this covers 135x240 pixels.
  list.Rect({0, 0, 540, 960}, kRed);
  out.Render(list);
  const auto file = dir / "shot.png";
  out.SavePng(file);
  SDL_Surface* loaded = IMG_Load(file.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  EXPECT_EQ(loaded->w, 270);
  EXPECT_EQ(loaded->h, 480);
  SDL_FreeSurface(loaded);

  const auto bad = dir / "no-such-folder" / "shot.png";
  // A plain EXPECT_THROW could not look at the message, which has to name the path.
  try {
    out.SavePng(bad);
    ADD_FAILURE() << "writing into a missing folder must fail";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(bad.string()), std::string::npos) << e.what();
  }
}

TEST(SdlOffscreen, MissingFontIsReportedByPath) {
  const Fonts fonts = FindFonts();
  try {
    SdlOffscreen out(100, 100, "/nonexistent/NoSuchFont.ttf", fonts.bold);
    ADD_FAILURE() << "a missing font must throw";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/NoSuchFont.ttf"), std::string::npos)
        << e.what();
  }
  // A file that exists but is no font fails as clearly.
  test::TempDir dir("lanehold-font");
  const auto notFont = dir / "fake.ttf";
  FILE* f = std::fopen(notFont.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("not a font", f);
  // Closing flushes the text to disk before the font is opened.
  std::fclose(f);
  // The regular font is a real one, so only the bold path can cause the throw.
  EXPECT_THROW(SdlOffscreen(100, 100, fonts.regular, notFont), std::runtime_error);
}

}  // namespace

}  // namespace lanehold
