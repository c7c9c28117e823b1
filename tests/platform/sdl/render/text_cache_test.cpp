#include "platform/sdl/render/text_cache.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "platform/sdl/render/render_test_support.hpp"

namespace lanehold {

namespace {

using namespace render_test;

// A run that remembers what it was made from and counts its own destruction.
struct FakeRun {
  int width = 0;
  int height = 0;
  int outlineWidth = 0;
  int outlinePixels = 0;
  int* freed = nullptr;

  FakeRun() = default;
  FakeRun(FakeRun&& other) noexcept { *this = std::move(other); }
  FakeRun& operator=(FakeRun&& other) noexcept {
    width = other.width;
    height = other.height;
    outlineWidth = other.outlineWidth;
    outlinePixels = other.outlinePixels;
    freed = std::exchange(other.freed, nullptr);
    return *this;
  }
  ~FakeRun() {
    if (freed != nullptr) ++*freed;
  }
};

struct Maker {
  int made = 0;
  int freed = 0;
  FakeRun operator()(WhiteText&& white) {
    ++made;
    FakeRun run;
    run.freed = &freed;
    run.outlinePixels = white.outlinePixels;
    if (white.fill != nullptr) {
      run.width = white.fill->w;
      run.height = white.fill->h;
    }
    if (white.outline != nullptr) run.outlineWidth = white.outline->w;
    return run;
  }
};

// Each (text, pixel size, bold, outline) is rendered once and then found, whatever string
// holds the text.
TEST(SdlDrawRendererTextCache, RendersEachTextOnceAndTellsItsVariantsApart) {
  const Fonts fonts = FindFonts();
  TextCache<FakeRun> cache(fonts.regular, fonts.bold);
  Maker make;
  const FakeRun& gold = cache.Get("Gold 10", 32, false, 0, 1, make);
  EXPECT_GT(gold.width, 0);
  EXPECT_EQ(gold.outlineWidth, 0);
  const std::string same = std::string("Gold ") + "10";
  EXPECT_EQ(&cache.Get(same, 32, false, 0, 2, make), &gold);
  EXPECT_EQ(make.made, 1);
  EXPECT_EQ(cache.Renders(), 1u);

  const FakeRun& bigger = cache.Get("Gold 10", 48, false, 0, 2, make);
  const FakeRun& bold = cache.Get("Gold 10", 32, true, 0, 2, make);
  const FakeRun& outlined = cache.Get("Gold 10", 32, false, 3, 2, make);
  EXPECT_GT(bigger.width, gold.width);
  EXPECT_NE(&bold, &gold);
  EXPECT_EQ(outlined.outlinePixels, 3);
  EXPECT_GT(outlined.outlineWidth, outlined.width) << "the outline picture is the wider one";
  EXPECT_EQ(make.made, 4);
  EXPECT_EQ(cache.Size(), 4u);

  // A text SDL_ttf cannot render is kept as an empty run, and not tried again.
  EXPECT_EQ(cache.Get("", 32, false, 0, 2, make).width, 0);
  EXPECT_EQ(cache.Get("", 32, false, 0, 3, make).width, 0);
  EXPECT_EQ(make.made, 5);
  EXPECT_EQ(cache.Renders(), 5u);
}

// A sweep frees the runs unused for more than kEvictPicturesAfterFrames frames, and only
// those.
TEST(SdlDrawRendererTextCache, SweepFreesOnlyTheRunsUnusedForTooLong) {
  const Fonts fonts = FindFonts();
  TextCache<FakeRun> cache(fonts.regular, fonts.bold);
  Maker make;
  cache.Get("kept", 20, false, 0, 1, make);
  cache.Get("dropped", 20, false, 0, 1, make);
  cache.Sweep(1 + kEvictPicturesAfterFrames);
  EXPECT_EQ(cache.Size(), 2u) << "unused for exactly the limit";
  EXPECT_EQ(make.freed, 0);
  cache.Get("kept", 20, false, 0, 100, make);
  cache.Sweep(2 + kEvictPicturesAfterFrames);
  EXPECT_EQ(cache.Size(), 1u);
  EXPECT_EQ(make.freed, 1);
  cache.Get("kept", 20, false, 0, 101, make);
  EXPECT_EQ(make.made, 2) << "the run used since was kept";
  cache.Get("dropped", 20, false, 0, 101, make);
  EXPECT_EQ(make.made, 3) << "the freed one is rendered again";
}

// A text too wide for its region is rendered again at the size that fits, and placed inside
// the region as aligned; a text that shows nothing is not rendered at all.
TEST(SdlDrawRendererTextCache, PlacesTooWideTextAtTheSizeThatFits) {
  const Fonts fonts = FindFonts();
  TextCache<FakeRun> cache(fonts.regular, fonts.bold);
  Maker make;
  DrawList list;
  list.Clear(1080, 1920);
  const DrawRect region{100, 200, 400, 100};
  list.Text("A line far too wide for its region", region, 60, kWhite, TextAlign::Right, true,
            Color{0, 0, 0, 1});
  list.Text("Below a pixel", region, 0.8f, kWhite);
  list.Text("Invisible", region, 60, Color{1, 1, 1, 0});
  const Letterbox box = Letterbox::Fit(1080, 1920, 540, 960);  // half scale
  const auto& sorted = list.Sorted();
  ASSERT_EQ(sorted.size(), 3u);
  PlacedText<FakeRun> placed;
  ASSERT_TRUE(cache.Place(list, *sorted[0], box, 1, make, placed));
  EXPECT_EQ(make.made, 2) << "at 30 px, then at the size that fits";
  EXPECT_LE(placed.w, 200.0f + 1e-3f);
  EXPECT_NEAR(placed.x + placed.w, 250.0f, 1e-3f) << "right-aligned in the region";
  EXPECT_NEAR(placed.y + placed.h / 2, 125.0f, 1e-3f) << "centred vertically";
  EXPECT_GE(placed.run->outlinePixels, 1);
  EXPECT_FLOAT_EQ(placed.outline, static_cast<float>(placed.run->outlinePixels) * placed.scale)
      << "the outline of the size rendered, at the scale drawn";
  PlacedText<FakeRun> again;
  ASSERT_TRUE(cache.Place(list, *sorted[0], box, 2, make, again));
  EXPECT_EQ(again.run, placed.run);
  EXPECT_EQ(make.made, 2) << "both sizes are cached";
  EXPECT_FALSE(cache.Place(list, *sorted[1], box, 2, make, again));
  EXPECT_FALSE(cache.Place(list, *sorted[2], box, 2, make, again));
  EXPECT_EQ(make.made, 2);
}

}  // namespace

}  // namespace lanehold
