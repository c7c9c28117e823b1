#include "frontend/screenshot_run.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <set>

#include "common/temp_dir.hpp"

namespace lanehold {

namespace {

// The picture a player would see of a fresh game's battle, rendered offscreen: it must be a
// real PNG of the asked size, showing more than a blank or a single-coloured screen.
TEST(ScreenshotRender, ABattleFrameIsAPictureNotABlank) {
  test::TempDir dir("lanehold-shot");
  FrontendOptions options;
  options.game.assetsDir = LANEHOLD_TEST_ASSETS_DIR;
  options.width = 270;
  options.height = 480;
  options.frames = 400;
  const auto file = dir / "battle.png";
  RenderScreenshot(options, file);

  SDL_Surface* image = IMG_Load(file.c_str());
  ASSERT_NE(image, nullptr) << IMG_GetError();
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(image);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->w, 270);
  EXPECT_EQ(rgba->h, 480);
  std::set<uint32_t> colours;
  int blueSky = 0;
  int greenGround = 0;
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) {
      const uint8_t* p = row + x * 4;
      colours.insert(static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]));
      if (y < rgba->h / 4 && p[2] > p[0] + 40) ++blueSky;
      if (y > rgba->h / 4 && y < rgba->h / 2 && p[1] > p[2] + 30) ++greenGround;
    }
  }
  SDL_FreeSurface(rgba);
  EXPECT_GT(colours.size(), 200u);
  EXPECT_GT(blueSky, 1000);
  EXPECT_GT(greenGround, 500);
}

}  // namespace

}  // namespace lanehold
